// A stand-in for the device host: records every call of the three host
// methods and answers through the native entry points, so the test can drive
// the channel both ways through a real JVM.
package qx.utils;

import java.util.ArrayList;
import java.util.List;

public class QXUtils {
    static {
        System.load(System.getProperty("tumblepaw.native"));
    }

    public static native void cppcallback(int tag, String value, int action);

    public static native String javaActionRetString(int code);

    private static final List<String> calls = new ArrayList<>();

    public static void cpp_actionvoid(int action, String argument) {
        calls.add("void " + action + " " + argument);
    }

    public static void cpp_actionvoid_callback(int action, int tag, String argument) {
        calls.add("callback " + action + " " + tag + " " + argument);
        // Answers at once, from inside the send, as an impatient host might.
        if (action == 3) cppcallback(tag, "Y:" + argument, action);
        if (action == 45) cppcallback(tag, null, action);
    }

    public static String cpp_action_retstring(int action, String argument) {
        calls.add("result " + action + " " + argument);
        if (action == 33) return "JvmDevice";
        if (action == 40) return null;
        if (action == 41) throw new IllegalStateException("host failure");
        return "answer " + action + ":" + argument;
    }

    public static String drainCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static String askNative(int code) {
        return javaActionRetString(code);
    }

    public static void postFromHost(int tag, String value, int action) {
        cppcallback(tag, value, action);
    }
}
