// A message line of the sign-in screen: it fades in and out once the motion library has loaded
// (after the screen's first paint); before that it simply appears and goes.

import { createElement } from "react";
import { useMotion } from "../kit/lateMotion";
import { motionEase } from "../kit/motion";

const lineMotion = {
  initial: { opacity: 0, y: -4 },
  animate: { opacity: 1, y: 0 },
  exit: { opacity: 0 },
  transition: { duration: 0.2, ease: motionEase },
} as const;

interface FadingLineProps {
  text: string | null;
  as: "div" | "p";
  className: string;
  role: "alert" | "status";
}

export function FadingLine({ text, as, className, role }: FadingLineProps) {
  const motion = useMotion();
  if (!motion) return text ? createElement(as, { className, role }, text) : null;
  const Line = as === "p" ? motion.motion.p : motion.motion.div;
  return (
    <motion.AnimatePresence initial={false}>
      {text && (
        <Line key={as} className={className} role={role} {...lineMotion}>
          {text}
        </Line>
      )}
    </motion.AnimatePresence>
  );
}
