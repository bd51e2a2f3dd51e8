#include "effects/qix.h"

#include <cstdint>
#include <cstdlib>

#include "core/module.h"
#include "core/random.h"
#include "raster/bytemap.h"
#include "raster/bytemap_draw.h"

MODULE_ID("QIX     ", "20261222");

uint8_t QIXdebug = 0;

void QIXError(void) {
  MODULEReport(QIXdebug, "QIX error\n");
}

namespace {

// Coordinates, velocities and steps are the owner's to set; sums and negations wrap modulo
// 2^32 instead of overflowing.
int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t Negate(int32_t a) {
  return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}

// One frame's move of one coordinate: a move that would leave 0 to LIMIT - 1 is undone and
// turns velocity and trail step around together.
void Bounce(int32_t *c, int32_t *v, int32_t *s, int32_t limit) {
  *c = Add(*c, *v);
  if (*c < 0 || *c >= limit) {
    *c = Add(*c, Negate(*v));
    *v = Negate(*v);
    *s = Negate(*s);
  }
}

// One trail step of a copy's coordinate, mirrored once: about 0 at the near edge and about
// LIMIT itself at the far edge, so the copy may land on LIMIT.
void Mirror(int32_t *c, int32_t *s, int32_t limit) {
  *c = Add(*c, *s);
  if (*c < 0) {
    *c = Negate(*c);
    *s = Negate(*s);
  } else if (*c >= limit) {
    *c = Add(Add(limit, limit), Negate(*c));
    *s = Negate(*s);
  }
}

} // namespace

QIX *QIXNew(void) {
  auto *qix = static_cast<QIX *>(std::calloc(1, sizeof(QIX)));
  if (qix == nullptr) return nullptr;
  qix->width = 32;
  qix->height = 32;
  QIXRandomize(qix);
  return qix;
}

void QIXFree(QIX **qix) {
  if (qix == nullptr || *qix == nullptr) {
    QIXError();
    return;
  }
  std::free(*qix);
  *qix = nullptr;
}

void QIXRandomize(QIX *qix) {
  // The positions are taken modulo the area, which needs at least one cell each way.
  if (qix == nullptr || qix->width < 1 || qix->height < 1) {
    QIXError();
    return;
  }
  qix->x1 = vorn::rand() % qix->width;
  qix->y1 = vorn::rand() % qix->height;
  qix->x2 = vorn::rand() % qix->width;
  qix->y2 = vorn::rand() % qix->height;
  qix->vx1 = vorn::rand() % 2 + 1;
  qix->vy1 = vorn::rand() % 2 + 1;
  qix->vx2 = vorn::rand() % 2 + 1;
  qix->vy2 = vorn::rand() % 2 + 1;
  qix->sx1 = vorn::rand() % 4 + 2;
  qix->sy1 = vorn::rand() % 4 + 2;
  qix->sx2 = vorn::rand() % 4 + 2;
  qix->sy2 = vorn::rand() % 4 + 2;
  qix->z1 = qix->z2 = qix->vz1 = qix->vz2 = qix->sz1 = qix->sz2 = 0;
  qix->lines = qix->height >> 2;
  qix->character = 120;
}

void QIXDraw(const QIX *qix) {
  if (qix == nullptr || qix->target == nullptr) return;
  int32_t w = qix->target->width, h = qix->target->height;
  int32_t ax = qix->x1, ay = qix->y1, bx = qix->x2, by = qix->y2;
  int32_t sax = qix->sx1, say = qix->sy1, sbx = qix->sx2, sby = qix->sy2;
  for (int32_t line = 0; line < qix->lines; line++) {
    BYTEMAPDrawLine(qix->target, ax, ay, bx, by, qix->character);
    Mirror(&ax, &sax, w);
    Mirror(&ay, &say, h);
    Mirror(&bx, &sbx, w);
    Mirror(&by, &sby, h);
  }
}

void QIXStep(QIX *qix) {
  if (qix == nullptr || qix->target == nullptr) return;
  int32_t w = qix->target->width, h = qix->target->height;
  Bounce(&qix->x1, &qix->vx1, &qix->sx1, w);
  Bounce(&qix->y1, &qix->vy1, &qix->sy1, h);
  Bounce(&qix->x2, &qix->vx2, &qix->sx2, w);
  Bounce(&qix->y2, &qix->vy2, &qix->sy2, h);
}
