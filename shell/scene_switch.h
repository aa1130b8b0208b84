#pragma once
// The banner squeeze: the last step of every push and replace. The running scene's y scale
// goes back to 1.0 and the incoming scene's becomes the stored "AdScaleRatio", so the picture
// is squeezed exactly once, also while a fade runs (the fade draws both scenes inside its own
// transform, and at its end replaces itself with its incoming scene by the same rule).

// Installs the squeeze as the scene manager's scene-switch hook.
void installBannerSqueeze();
