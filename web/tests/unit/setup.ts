import { afterEach } from "vitest";
import { cleanup } from "@testing-library/react";
import { MotionGlobalConfig } from "framer-motion";

// Motion finishes at once in unit tests: what is asserted is what stays on screen.
MotionGlobalConfig.skipAnimations = true;

afterEach(() => {
  cleanup();
});
