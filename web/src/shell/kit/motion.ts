// The kit's motion presets. The curve matches the style sheet's --ease.

export const motionEase = [0.16, 1, 0.3, 1] as const;

export const STAGGER_STEP_S = 0.04;
export const STAGGER_MAX_INDEX = 11;

/** Delay of the n-th item of a list on its first appearance: 0.04 s to at most 0.48 s. */
export function staggerDelay(index: number): number {
  const n = Math.min(Math.max(index, 0), STAGGER_MAX_INDEX);
  return Math.round((STAGGER_STEP_S + STAGGER_STEP_S * n) * 100) / 100;
}

/** A toast slides in from the right, slightly smaller, and leaves the same way. */
export const toastMotion = {
  initial: { opacity: 0, x: 24, scale: 0.96 },
  animate: { opacity: 1, x: 0, scale: 1 },
  exit: { opacity: 0, x: 24, scale: 0.96 },
  transition: { duration: 0.22, ease: motionEase },
} as const;
