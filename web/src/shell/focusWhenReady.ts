// Moves focus to an element that a state change is about to draw (or leave in place), so a
// keyboard user keeps their place after an action. It looks once a frame for about a second.

export function focusWhenReady(
  find: () => HTMLElement | null | undefined,
  {
    frames = 60,
    unlessFocusMoved = false,
    preventScroll = false,
  }: { frames?: number; unlessFocusMoved?: boolean; preventScroll?: boolean } = {},
): void {
  const startedOn = document.activeElement;
  const look = (left: number) => {
    requestAnimationFrame(() => {
      // Someone else put focus somewhere on purpose: leave it there.
      const now = document.activeElement;
      if (unlessFocusMoved && now !== startedOn && now && now !== document.body) return;
      const target = find();
      if (target) target.focus({ preventScroll });
      else if (left > 0) look(left - 1);
    });
  };
  look(frames);
}
