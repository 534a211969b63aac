import { afterEach } from "vitest";
import { cleanup, configure } from "@testing-library/react";
import { MotionGlobalConfig } from "framer-motion";
import { loadMotion } from "../../src/shell/kit/lateMotion";

// Motion finishes at once in unit tests: what is asserted is what stays on screen.
MotionGlobalConfig.skipAnimations = true;
// The program loads the library after its first paint; tests render with it from the start.
await loadMotion();

// findBy* and waitFor wait up to 5 s: on a loaded machine the first render of a page can take
// longer than the library's 1 s, which is a slow machine, not a fault.
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  cleanup();
});
