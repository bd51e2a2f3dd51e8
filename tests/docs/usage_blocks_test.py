#!/usr/bin/env python3
"""What scripts/usage-blocks.py makes of headers: a block to run, a block that opens a window (only
compiled), a header without one (an error only in a folder that must have them)."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "usage-blocks.py"

HEADERS = {
    "core/thing.h": """// THING: a thing.
//
// Usage:
//
//   #include "core/other.h"
//
//   THING *thing = THINGNew();
//   if (thing != nullptr) {
//     THINGFree(&thing);
//   }
//
// Ownership: none of it is code.
#pragma once
""",
    "platform/window.h": """// WINDOW: a window.
//
// Usage (opens a window):
//
//   WINDOWOpen();
//
#pragma once
""",
    "platform/bare.h": "// BARE: no block.\n#pragma once\n",
    "scene/whole.h": """// WHOLE: a program of its own.
//
// Usage (opens a window):
//
//   int32_t Frame(void) { return 0; }
//   int main(void) {
//     return Frame();
//   }
//
#pragma once
""",
}


class UsageBlocks(unittest.TestCase):
    def run_script(self, root, out, *extra):
        return subprocess.run([sys.executable, str(SCRIPT), str(root), str(out), *extra], capture_output=True,
                              text=True)

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.folder.name) / "include"
        for name, text in HEADERS.items():
            (self.root / name).parent.mkdir(parents=True, exist_ok=True)
            (self.root / name).write_text(text)
        self.out = pathlib.Path(self.folder.name) / "out"

    def tearDown(self):
        self.folder.cleanup()

    def test_blocks_become_programs(self):
        run = self.run_script(self.root, self.out, "--require", "core")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, "core_thing.cpp run\nplatform_window.cpp compile\nscene_whole.cpp compile\n")
        program = (self.out / "core_thing.cpp").read_text()
        # The header, the block's own include on top; the code, indented as written, in main.
        self.assertLess(program.index('#include "core/thing.h"'), program.index('#include "core/other.h"'))
        self.assertIn("int main(void) {\n  THING *thing = THINGNew();\n  if (thing != nullptr) {\n"
                      "    THINGFree(&thing);\n  }\n  return 0;\n}\n", program)
        self.assertNotIn("Ownership", program)
        whole = (self.out / "scene_whole.cpp").read_text()
        self.assertTrue(whole.endswith("\nint32_t Frame(void) { return 0; }\nint main(void) {\n  return Frame();\n}\n"))

    def test_a_required_folder_without_a_block_fails(self):
        run = self.run_script(self.root, self.out, "--require", "core,platform")
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr, "usage-blocks: platform/bare.h has no usage block\n")


if __name__ == "__main__":
    unittest.main()
