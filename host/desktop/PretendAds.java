package org.wendlecott.app;

import java.awt.Color;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics2D;

/**
 * The pretend advertising: a banner that loads a couple of seconds after the start and is
 * reported to the game with the vertical scale that leaves its strip free; an interstitial
 * that loads on request and shows over the game for a moment; and a rewarded video that plays
 * with a countdown while the game is in the background, then reports its completion and its
 * close from its own thread, as an advertising service does on a phone.
 *
 * The game's calls arrive on the frame thread; the native callbacks leave from this class's own
 * threads. Without a window every step is printed and nothing is drawn.
 */
final class PretendAds {
    static final int BANNER_PIXELS = 90;
    static final long BANNER_DELAY_MILLIS = 2000;
    static final long INTERSTITIAL_LOAD_MILLIS = 1000;
    static final long INTERSTITIAL_SHOW_MILLIS = 2000;
    static final int VIDEO_SECONDS = 3;

    private final int width;
    private final int height;
    private final boolean drawn;
    private volatile boolean bannerShown = false;
    private volatile boolean interstitialLoading = false;
    private volatile boolean interstitialLoaded = false;
    private volatile long interstitialUntil = 0;
    private volatile long videoUntil = 0;
    private volatile boolean videoPlaying = false;

    PretendAds(int width, int height, GameWindow window) {
        this.width = width;
        this.height = height;
        this.drawn = window != null;
    }

    /** The vertical scale that leaves the banner's strip free at the bottom of the window. */
    float bannerRatio() {
        return (float) (height - BANNER_PIXELS) / (float) height;
    }

    /** Starts loading the banner. */
    void start() {
        daemon("pretend banner", () -> {
            sleepMillis(BANNER_DELAY_MILLIS);
            float ratio = bannerRatio();
            HostActivity.say("banner: a pretend banner loaded; reporting the ratio " + ratio + " from its own thread");
            bannerShown = true;
            HostActivity.callScaleMyView(ratio);
        });
    }

    void requestInterstitial() {
        if (interstitialLoaded || interstitialLoading) {
            HostActivity.say("requestNewInterstitial: an interstitial is loaded or loading already");
            return;
        }
        interstitialLoading = true;
        HostActivity.say("requestNewInterstitial: loading a pretend interstitial");
        daemon("pretend interstitial", () -> {
            sleepMillis(INTERSTITIAL_LOAD_MILLIS);
            interstitialLoaded = true;
            interstitialLoading = false;
            HostActivity.say("interstitial: loaded");
        });
    }

    void showInterstitial() {
        if (!interstitialLoaded) {
            HostActivity.say("ShowFullScreenAd: no interstitial has loaded; nothing shows");
            return;
        }
        interstitialLoaded = false;
        interstitialUntil = System.nanoTime() + INTERSTITIAL_SHOW_MILLIS * 1_000_000L;
        HostActivity.say("ShowFullScreenAd: the pretend interstitial shows for " + INTERSTITIAL_SHOW_MILLIS / 1000.0
                         + " s");
    }

    void showRewardedVideo() {
        if (videoPlaying) {
            HostActivity.say("ShowRewardedVideo: a video plays already");
            return;
        }
        videoPlaying = true;
        videoUntil = System.nanoTime() + VIDEO_SECONDS * 1_000_000_000L;
        HostActivity.say("ShowRewardedVideo: a pretend video plays for " + VIDEO_SECONDS
                         + " s; the game goes to the background");
        HostActivity.onFrameThread(HostActivity::nativeBackground);
        daemon("pretend video", () -> {
            sleepMillis(VIDEO_SECONDS * 1000L);
            HostActivity.callSetRewardedVideoCompleted(true);
            HostActivity.callSetRewardedVideoClosed(true);
            HostActivity.say("video: completed and closed, reported from the video's own thread");
            videoPlaying = false;
            HostActivity.onFrameThread(HostActivity::nativeForeground);
        });
    }

    /** True while an interstitial or a video covers the game: it gets no touches then. */
    boolean coversGame() {
        return videoPlaying || System.nanoTime() < interstitialUntil;
    }

    /** Draws the banner and whatever covers the game over a frame. */
    void draw(Graphics2D g) {
        if (!drawn) return;
        if (bannerShown) {
            g.setColor(new Color(40, 40, 60));
            g.fillRect(0, height - BANNER_PIXELS, width, BANNER_PIXELS);
            g.setColor(new Color(250, 210, 80));
            centred(g, "pretend banner", height - BANNER_PIXELS / 2, 28);
        }
        if (videoPlaying) {
            long left = Math.max(0, (videoUntil - System.nanoTime() + 999_999_999L) / 1_000_000_000L);
            cover(g, new Color(20, 20, 20), "pretend rewarded video", "reward in " + left + " s");
        } else if (System.nanoTime() < interstitialUntil) {
            cover(g, new Color(30, 60, 110), "pretend interstitial", "closes by itself");
        }
    }

    private void cover(Graphics2D g, Color background, String title, String line) {
        g.setColor(background);
        g.fillRect(0, 0, width, height);
        g.setColor(Color.WHITE);
        centred(g, title, height / 2 - 20, 40);
        centred(g, line, height / 2 + 40, 28);
    }

    private void centred(Graphics2D g, String text, int baselineY, int size) {
        g.setFont(new Font(Font.SANS_SERIF, Font.BOLD, size));
        FontMetrics metrics = g.getFontMetrics();
        g.drawString(text, (width - metrics.stringWidth(text)) / 2, baselineY + metrics.getAscent() / 2);
    }

    private static void daemon(String name, Runnable work) {
        Thread thread = new Thread(work, name);
        thread.setDaemon(true);
        thread.start();
    }

    private static void sleepMillis(long millis) {
        HostActivity.sleepNanos(millis * 1_000_000L);
    }
}
