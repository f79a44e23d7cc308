// What Skia leaves to the platform. The firmware hands it bytes in memory, so there are no files and no log.
#include "SkCoreBlitters.h"
#include "SkFlattenable.h"
#include "SkOSFile.h"
#include "SkPathOps.h"
#include "SkSpriteBlitter.h"

// Nothing is ever serialised or deserialised, and registering no effects and no pictures lets the linker
// drop the unused ones.
void SkFlattenable::InitializeFlattenablesIfNeeded() {}

// Path operations are only asked for by a canvas that simplifies its clip, and no canvas does (Skia never
// turns that on), so the large path-operations engine is left out.
bool Op(const SkPath&, const SkPath&, SkPathOp, SkPath*) { return false; }

// Every surface the firmware draws into has 32-bit pixels, as Graphics Output does, so the blitters for
// 16-bit ones are left out: Skia then draws nothing into such a surface, as into any it cannot draw into.
SkBlitter* SkBlitter_ChooseD565(const SkPixmap&, const SkPaint&, SkShader::Context*, SkTBlitterAllocator*) {
  return nullptr;
}
SkSpriteBlitter* SkSpriteBlitter::ChooseD16(const SkPixmap&, const SkPaint&, SkTBlitterAllocator*) {
  return nullptr;
}

void SkDebugf(const char*, ...) {}

// No file opens, so the calls that take an open one are never reached.
FILE* sk_fopen(const char*, SkFILE_Flags) { return nullptr; }
void sk_fclose(FILE*) {}
size_t sk_fgetsize(FILE*) { return 0; }
size_t sk_fread(void*, size_t, FILE*) { return 0; }
size_t sk_fwrite(const void*, size_t, FILE*) { return 0; }
void sk_fflush(FILE*) {}
void sk_fsync(FILE*) {}
bool sk_frewind(FILE*) { return false; }
bool sk_fseek(FILE*, size_t) { return false; }
bool sk_fmove(FILE*, long) { return false; }
size_t sk_ftell(FILE*) { return 0; }
int sk_feof(FILE*) { return 1; }
bool sk_fidentical(FILE*, FILE*) { return false; }
void* sk_fmmap(FILE*, size_t*) { return nullptr; }
void* sk_fdmmap(int, size_t*) { return nullptr; }
void sk_fmunmap(const void*, size_t) {}

SkOSFile::Iter::Iter(const char*, const char*) {}
SkOSFile::Iter::~Iter() = default;
bool SkOSFile::Iter::next(SkString*, bool) { return false; }
