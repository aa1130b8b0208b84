// hwy_target: prints the Highway target that dynamic dispatch chooses on this processor, for
// code built with the same compiler and flags as the renderer's kernels. tools/arm64.sh runs it
// under each emulated processor.
#include <cstdio>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "tools/hwy_target.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace hwy_target {
namespace HWY_NAMESPACE {
const char* name() { return hwy::TargetName(HWY_TARGET); }
}  // namespace HWY_NAMESPACE
}  // namespace hwy_target
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace hwy_target {
HWY_EXPORT(name);
}  // namespace hwy_target

int main() {
    std::printf("%s\n", HWY_DYNAMIC_DISPATCH(hwy_target::name)());
    return 0;
}
#endif
