#pragma once
// The game's only way to the host activity: static calls into the host's static methods, the
// three native callbacks the host calls back, and the screenshot that the title screen shares.

class BridgeClass {
public:
    // ---- Calls into the host (each looks its method up on hostActivityClassPath; a failed
    // lookup makes the call a no-operation).
    static void openURL();
    static void RateUs();
    // Passed on only while no interstitial is requested (isAdRequested).
    static void RequestFullScreenAd();
    // Clears isAdRequested, then always calls the host.
    static void ShowFullScreenAd();
    // Stores "isVideoClosed" and "isVideoCompleted" false (each flushed), then asks the host.
    static void ShowRewardedVideo();
    // Saves the running scene, unsqueezed, as "imageNameToSave.png" in the writable folder,
    // logs its path and asks the host to share it. A failed save logs nothing, calls no host
    // method and leaves no older picture behind to be shared by mistake.
    static void openShareDialog();

    // ---- Polled by the hub.
    static bool checkRewardedVideoClosed();
    static bool checkRewardedVideoCompleted();

    // ---- The host's native callbacks. They may come on any thread: their work is handed to
    // the frame thread and runs at the start of the next frame.
    // A ratio that is not a finite number in (0, 1] is ignored with one diagnostic line.
    static void callScaleMyView(float ratio);
    static void callSetRewardedVideoClosed(bool closed);
    static void callSetRewardedVideoCompleted(bool completed);

    // The screenshot's file name in the writable folder.
    static constexpr const char* kScreenshotFile = "imageNameToSave.png";
};
