import { afterEach } from "vitest";
import { cleanup, configure } from "@testing-library/react";
import { MotionGlobalConfig } from "framer-motion";

// Motion finishes at once in unit tests: what is asserted is what stays on screen.
MotionGlobalConfig.skipAnimations = true;

// findBy* and waitFor wait up to 5 s: on a loaded machine the first render of a page can take
// longer than the library's 1 s, which is a slow machine, not a fault.
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  cleanup();
});
