package probe;

// The Java side of the bridge's VM test: static methods that the native test looks up and
// calls, and a counter that it reads back.
public final class BridgeProbe {
    private static int calls = 0;

    private BridgeProbe() {}

    public static void touch() {
        calls++;
    }

    public static void fail() {
        throw new IllegalStateException("thrown on purpose by BridgeProbe.fail");
    }

    public static int calls() {
        return calls;
    }

    // Not void: found by its own signature only.
    public static int answer() {
        return 42;
    }
}
