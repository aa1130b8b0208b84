package org.wendlecott.app;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.List;
import java.util.Properties;
import java.util.concurrent.ConcurrentLinkedQueue;
import javax.imageio.ImageIO;
import java.awt.image.BufferedImage;

/**
 * The host activity's stand-in on a desktop: loads the game library, opens a window, drives
 * the frames at 60 a second, turns the mouse into the one finger and Escape or Backspace into
 * the back key, minimising into background and restoring into foreground, and answers the
 * game's six static calls with pretend advertising, printed links, rating and sharing.
 *
 * <pre>
 * HostActivity [--size WxH | --portrait] [--assets DIR] [--data DIR] [--library FILE]
 *              [--no-sound] [--headless SECONDS] [--call METHOD]...
 * </pre>
 *
 * --headless runs the game for that many seconds of frames without a window (for tests);
 * --call makes one of the six static methods run, on the frame thread half a second after the
 * start, as if the game had called it (for tests of the pretend advertising). The defaults for
 * the library and the asset folder come from host.properties, which the build writes beside
 * the classes; the writable folder defaults to $XDG_DATA_HOME/wendlecott (or
 * ~/.local/share/wendlecott), so progress stays from one run to the next as on a phone.
 *
 * The host ends when its window is closed, when the headless time is up, or when the game
 * asks to end the process (its quit confirmation).
 */
public final class HostActivity {
    static final double FRAME_SECONDS = 1.0 / 60.0;
    static final double CALL_DELAY_SECONDS = 0.5;

    // ---- The native driver (host_driver.cpp in the game library).
    static native boolean nativeWindowCreated(int width, int height, String assets, String data, boolean sound,
                                              boolean draw);
    static native boolean nativeStep();
    static native boolean nativeFrame(int[] pixels);
    /** phase 0 down, 1 move, 2 up; view pixels, origin top left. */
    static native void nativeTouch(int phase, float x, float y);
    static native void nativeBackKey();
    static native void nativeBackground();
    static native void nativeForeground();

    // ---- The game's native callbacks (the game library's JNI exports).
    static native void callScaleMyView(float ratio);
    static native void callSetRewardedVideoClosed(boolean closed);
    static native void callSetRewardedVideoCompleted(boolean completed);

    private static final ConcurrentLinkedQueue<Runnable> frameThreadWork = new ConcurrentLinkedQueue<>();
    private static volatile Options options;
    private static volatile PretendAds ads;

    private HostActivity() {}

    // ---- The six static methods the game calls (all "()V"), on the frame thread.

    static void openURL() {
        say("openURL: a phone would open the developer's page of more apps");
    }

    static void RateUs() {
        say("RateUs: a phone would open this game's store page to rate it");
    }

    static void requestNewInterstitial() {
        ads.requestInterstitial();
    }

    static void ShowFullScreenAd() {
        ads.showInterstitial();
    }

    static void ShowRewardedVideo() {
        ads.showRewardedVideo();
    }

    static void openShare() {
        File picture = new File(options.data, "imageNameToSave.png");
        if (!picture.isFile()) {
            say("openShare: a phone would open the share sheet, but there is no picture at " + picture);
            return;
        }
        String pixels = "unreadable";
        try {
            BufferedImage image = ImageIO.read(picture);
            if (image != null) pixels = image.getWidth() + " x " + image.getHeight() + " pixels";
        } catch (IOException e) {
            pixels = "unreadable: " + e.getMessage();
        }
        say("openShare: a phone would share " + picture.getAbsolutePath() + " (" + pixels + ", " + picture.length()
            + " bytes)");
    }

    // ---- For the window and the pretend advertising.

    /** Runs the work on the frame thread before the next frame (lifecycle calls go there). */
    static void onFrameThread(Runnable work) {
        frameThreadWork.add(work);
    }

    static void say(String line) {
        System.out.println(line);
        System.out.flush();
    }

    public static void main(String[] args) {
        try {
            options = Options.parse(args);
        } catch (IllegalArgumentException e) {
            System.err.println("HostActivity: " + e.getMessage());
            System.err.println("usage: HostActivity [--size WxH | --portrait] [--assets DIR] [--data DIR]"
                               + " [--library FILE] [--no-sound] [--headless SECONDS] [--call METHOD]...");
            System.exit(2);
            return;
        }
        if (!new File(options.data).isDirectory() && !new File(options.data).mkdirs()) {
            System.err.println("HostActivity: cannot make the writable folder " + options.data);
            System.exit(1);
        }
        // The library's load hook keeps this VM and creates the game's application.
        System.load(new File(options.library).getAbsolutePath());

        GameWindow window = options.headless ? null : new GameWindow(options.width, options.height);
        ads = new PretendAds(options.width, options.height, window);
        say("desktop host: " + options.width + " x " + options.height + (options.headless ? " headless" : "")
            + ", assets " + options.assets + ", data " + options.data);
        System.exit(runFrames(window));
    }

    /** The frame loop, on the thread that made the game's runtime. Returns the exit status. */
    private static int runFrames(GameWindow window) {
        if (!nativeWindowCreated(options.width, options.height, options.assets, options.data, options.sound,
                                 window != null)) {
            System.err.println("HostActivity: the game did not launch");
            return 1;
        }
        if (window != null) window.show();
        ads.start();
        int[] pixels = new int[options.width * options.height];
        long frames = 0;
        long limit = options.headless ? Math.round(options.headlessSeconds / FRAME_SECONDS) : Long.MAX_VALUE;
        long callFrame = Math.round(CALL_DELAY_SECONDS / FRAME_SECONDS);
        long start = System.nanoTime();
        while (frames < limit) {
            if (window != null && window.isClosed()) break;
            for (Runnable work; (work = frameThreadWork.poll()) != null;) work.run();
            if (frames == callFrame) for (String method : options.calls) callAsTheGame(method);
            if (!nativeStep()) {
                say("desktop host: the game ended the process");
                break;
            }
            ++frames;
            if (window != null && nativeFrame(pixels)) window.present(pixels, ads);
            // Paced to the wall clock; a late frame is not made up for by a burst.
            long due = start + Math.round(frames * FRAME_SECONDS * 1e9);
            long wait = due - System.nanoTime();
            if (wait > 0) sleepNanos(wait);
            else if (wait < -100_000_000L) start = System.nanoTime() - Math.round(frames * FRAME_SECONDS * 1e9);
        }
        if (window != null) window.dispose();
        return 0;
    }

    private static void callAsTheGame(String method) {
        switch (method) {
            case "openURL" -> openURL();
            case "RateUs" -> RateUs();
            case "requestNewInterstitial" -> requestNewInterstitial();
            case "ShowFullScreenAd" -> ShowFullScreenAd();
            case "ShowRewardedVideo" -> ShowRewardedVideo();
            case "openShare" -> openShare();
            default -> throw new IllegalStateException(method);
        }
    }

    static void sleepNanos(long nanos) {
        try {
            Thread.sleep(nanos / 1_000_000L, (int) (nanos % 1_000_000L));
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    /** The command line, with the defaults that the build wrote into host.properties. */
    static final class Options {
        static final List<String> METHODS = List.of("openURL", "RateUs", "requestNewInterstitial",
                                                    "ShowFullScreenAd", "ShowRewardedVideo", "openShare");

        int width = 1024;
        int height = 768;
        String assets;
        String data;
        String library;
        boolean sound = true;
        boolean headless = false;
        double headlessSeconds = 0;
        final List<String> calls = new ArrayList<>();

        static Options parse(String[] args) {
            Properties built = new Properties();
            try (InputStream in = HostActivity.class.getResourceAsStream("host.properties")) {
                if (in != null) built.load(in);
            } catch (IOException e) {
                // No defaults: the options must name the folders and the library.
            }
            Options o = new Options();
            o.assets = built.getProperty("assets");
            o.library = built.getProperty("library");
            o.data = defaultDataFolder();
            boolean soundGiven = false;
            for (int i = 0; i < args.length; ++i) {
                String option = args[i];
                switch (option) {
                    case "--portrait" -> {
                        o.width = 768;
                        o.height = 1024;
                    }
                    case "--no-sound" -> {
                        o.sound = false;
                        soundGiven = true;
                    }
                    case "--size", "--assets", "--data", "--library", "--headless", "--call" -> {
                        if (i + 1 >= args.length) throw new IllegalArgumentException(option + " needs a value");
                        String value = args[++i];
                        switch (option) {
                            case "--size" -> o.size(value);
                            case "--assets" -> o.assets = value;
                            case "--data" -> o.data = value;
                            case "--library" -> o.library = value;
                            case "--headless" -> o.headless(value);
                            default -> {
                                if (!METHODS.contains(value))
                                    throw new IllegalArgumentException("--call takes one of " + METHODS);
                                o.calls.add(value);
                            }
                        }
                    }
                    default -> throw new IllegalArgumentException("unknown option " + option);
                }
            }
            if (o.library == null) throw new IllegalArgumentException("no game library: give --library FILE");
            if (o.assets == null) throw new IllegalArgumentException("no asset folder: give --assets DIR");
            // Without a window there is usually no one to hear it either.
            if (o.headless && !soundGiven) o.sound = false;
            return o;
        }

        private void size(String value) {
            String[] parts = value.split("x", -1);
            try {
                if (parts.length == 2) {
                    width = Integer.parseInt(parts[0]);
                    height = Integer.parseInt(parts[1]);
                    if (width >= 1 && height >= 1 && width <= 16384 && height <= 16384) return;
                }
            } catch (NumberFormatException e) {
                // reported below
            }
            throw new IllegalArgumentException("--size needs WxH, for example 1024x768 or 768x1024");
        }

        private void headless(String value) {
            try {
                headlessSeconds = Double.parseDouble(value);
            } catch (NumberFormatException e) {
                headlessSeconds = -1;
            }
            if (!(headlessSeconds >= 0) || Double.isInfinite(headlessSeconds))
                throw new IllegalArgumentException("--headless needs SECONDS >= 0");
            headless = true;
        }

        private static String defaultDataFolder() {
            String base = System.getenv("XDG_DATA_HOME");
            if (base == null || base.isEmpty()) base = System.getProperty("user.home") + "/.local/share";
            return base + "/wendlecott";
        }
    }
}
