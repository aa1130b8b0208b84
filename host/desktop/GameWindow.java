package org.wendlecott.app;

import java.awt.Canvas;
import java.awt.Dimension;
import java.awt.Frame;
import java.awt.Graphics2D;
import java.awt.Toolkit;
import java.awt.event.KeyAdapter;
import java.awt.event.KeyEvent;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.awt.image.BufferStrategy;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.lang.reflect.InvocationTargetException;
import javax.swing.SwingUtilities;

/**
 * The window: a canvas of exactly the game's frame size, drawn from the frame thread. The mouse
 * is the one finger (in view pixels, which are the canvas's pixels), Escape and Backspace are
 * the back key, minimising is the background and restoring the foreground.
 */
final class GameWindow {
    static final String TITLE = "wendlecott";

    private final int width;
    private final int height;
    private final Frame frame = new Frame(TITLE);
    private final Canvas canvas = new Canvas();
    private final BufferedImage image;
    private BufferStrategy strategy;
    private volatile boolean closed = false;
    private volatile PretendAds ads;

    GameWindow(int width, int height) {
        this.width = width;
        this.height = height;
        image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        canvas.setPreferredSize(new Dimension(width, height));
        canvas.setIgnoreRepaint(true);
        canvas.setFocusable(true);
        frame.add(canvas);
        frame.setResizable(false);
        frame.setIgnoreRepaint(true);

        MouseAdapter mouse = new MouseAdapter() {
            private boolean down = false;

            @Override
            public void mousePressed(MouseEvent e) {
                if (e.getButton() != MouseEvent.BUTTON1 || down || covered()) return;
                down = true;
                HostActivity.nativeTouch(0, e.getX(), e.getY());
            }

            @Override
            public void mouseDragged(MouseEvent e) {
                if (down) HostActivity.nativeTouch(1, e.getX(), e.getY());
            }

            @Override
            public void mouseReleased(MouseEvent e) {
                if (e.getButton() != MouseEvent.BUTTON1 || !down) return;
                down = false;
                HostActivity.nativeTouch(2, e.getX(), e.getY());
            }
        };
        canvas.addMouseListener(mouse);
        canvas.addMouseMotionListener(mouse);

        KeyAdapter keys = new KeyAdapter() {
            @Override
            public void keyReleased(KeyEvent e) {
                if (e.getKeyCode() == KeyEvent.VK_ESCAPE || e.getKeyCode() == KeyEvent.VK_BACK_SPACE)
                    HostActivity.nativeBackKey();
            }
        };
        canvas.addKeyListener(keys);

        frame.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosing(WindowEvent e) {
                closed = true;
            }

            @Override
            public void windowIconified(WindowEvent e) {
                HostActivity.say("window: minimised; the game goes to the background");
                HostActivity.onFrameThread(HostActivity::nativeBackground);
            }

            @Override
            public void windowDeiconified(WindowEvent e) {
                HostActivity.say("window: restored; the game comes to the foreground");
                HostActivity.onFrameThread(HostActivity::nativeForeground);
            }
        });
    }

    private boolean covered() {
        PretendAds current = ads;
        return current != null && current.coversGame();
    }

    /** Opens the window at the top left of the screen. */
    void show() {
        onEventThread(() -> {
            frame.pack();
            frame.setLocation(0, 0);
            frame.setVisible(true);
            canvas.createBufferStrategy(2);
            strategy = canvas.getBufferStrategy();
            canvas.requestFocus();
        });
    }

    boolean isClosed() {
        return closed;
    }

    /** Shows a frame of the game (0xAARRGGBB, opaque) with the pretend advertising over it. */
    void present(int[] pixels, PretendAds overlays) {
        ads = overlays;
        if (strategy == null) return;
        int[] target = ((DataBufferInt) image.getRaster().getDataBuffer()).getData();
        System.arraycopy(pixels, 0, target, 0, Math.min(pixels.length, target.length));
        do {
            do {
                Graphics2D g = (Graphics2D) strategy.getDrawGraphics();
                g.drawImage(image, 0, 0, null);
                overlays.draw(g);
                g.dispose();
            } while (strategy.contentsRestored());
            strategy.show();
        } while (strategy.contentsLost());
        Toolkit.getDefaultToolkit().sync();
    }

    void dispose() {
        onEventThread(frame::dispose);
    }

    private static void onEventThread(Runnable work) {
        try {
            SwingUtilities.invokeAndWait(work);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } catch (InvocationTargetException e) {
            throw new IllegalStateException(e.getCause());
        }
    }
}
