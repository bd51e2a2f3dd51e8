# Shared set-up for run.sh, test.sh and web.sh: installs the Debian packages the build needs.
# Sourced, not run. Uses sudo when not root; does nothing when everything is present.

vorn_need_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    case "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" in
    *'install ok installed'*) ;;
    *) missing+=("$pkg") ;;
    esac
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the library and the demo needs; libpng for the recorder's PNG frames.
VORN_BUILD_PACKAGES=(cmake make g++ pkg-config libsdl1.2-compat-dev libpng-dev)

# What the tests need on top: GoogleTest, Google Benchmark with the benchmarks' peers (SDL_gfx,
# libnetpbm), a virtual X server with the tools that drive and photograph a real window, and
# clang with its fuzzing runtime.
VORN_TEST_PACKAGES=(libgtest-dev libbenchmark-dev libsdl-gfx1.2-dev libnetpbm-dev xvfb xauth xdotool x11-utils
  x11-apps imagemagick libx11-dev clang libclang-rt-14-dev)
# The formatting check, and the package check's look at the manual pages and desktop entry.
VORN_TEST_PACKAGES+=(clang-format groff-base man-db desktop-file-utils)
# The recorder's videos (ffmpeg, which brings ffprobe to check them); its PNG frames are read
# back by ImageMagick beside libpng, and its WAV headers by Python's wave module.
VORN_TEST_PACKAGES+=(ffmpeg python3)

# What scripts/pictures.sh needs to remake the pictures under docs/.
VORN_PICTURE_PACKAGES=(netpbm apngasm)

# What building and serving the web page needs on top of the build packages: emscripten (clang
# and binaryen for WebAssembly, with its own SDL 1.2) and node for the page's server.
VORN_WEB_PACKAGES=(emscripten nodejs)
# What the page's tests and benchmark need on top: Chromium, driven through puppeteer-core (an
# npm package of web/package.json). npm comes from Debian's npm package when no npm is on the
# PATH.
VORN_WEB_TEST_PACKAGES=(chromium)

# vorn_need_node_packages: installs npm and the node packages of web/package.json into
# web/node_modules (run from the repository's root): the bundler and the muxer the page's build
# bundles into the page's folder, and the tests' puppeteer-core. 1, saying what, when something
# cannot be installed.
vorn_need_node_packages() {
  command -v npm >/dev/null || vorn_need_packages npm || {
    echo "cannot install npm" >&2
    return 1
  }
  # The lockfile the folder was installed from is kept beside it: a changed lockfile (a version
  # moved on) installs again, an unchanged one installs nothing.
  local stamp=web/node_modules/.installed-from-package-lock.json
  cmp -s web/package-lock.json "$stamp" && return 0
  echo "Installing the node packages of web/package.json into web/node_modules" >&2
  # puppeteer-core never downloads a browser; the tests drive the system's chromium.
  npm ci --prefix web --no-audit --no-fund --loglevel=error >&2 || {
    echo "cannot install the node packages of web/package.json" >&2
    return 1
  }
  cp web/package-lock.json "$stamp"
}

# vorn_need_web_tests: installs Chromium and the node packages (vorn_need_node_packages). 1,
# saying what, when something cannot be installed.
vorn_need_web_tests() {
  vorn_need_packages "${VORN_WEB_TEST_PACKAGES[@]}" || {
    echo "cannot install the packages: ${VORN_WEB_TEST_PACKAGES[*]}" >&2
    return 1
  }
  vorn_need_node_packages
}

# vorn_out_of_reach: 0 when a package registry that the installs above use cannot be reached
# from here (no network, apt's mirror or npm's registry down): a cause outside the project,
# for which a phase may be skipped. 1 when they answer, so that an install that failed all the
# same (a package that does not exist, a broken lockfile) is the project's failure.
vorn_out_of_reach() {
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  # apt-get update says of a list it cannot fetch "Err:" or "Failed to fetch", and still exits 0.
  if "${sudo[@]}" apt-get update 2>&1 | grep -qE '^(Err:|[WE]: Failed to fetch)'; then return 0; fi
  if command -v npm >/dev/null && ! npm ping --prefix web >/dev/null 2>&1; then return 0; fi
  return 1
}

# vorn_configure DIR [cmake options...]: configures DIR with these options, every time, so a
# folder first made by another command (or by hand) is built as the caller needs it. Options not
# given keep the values DIR has. A configuration that changes nothing takes a second and
# rebuilds nothing.
vorn_configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null || return 1
}
