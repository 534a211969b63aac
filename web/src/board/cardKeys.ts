// Arrow keys inside a job card: they step through the card's controls (its body first), so
// each card needs a single stop in the tab order.

export const JOB_CARD_KEYS_ID = "job-card-keys";
export const JOB_CARD_KEYS_TEXT = "Left and right arrow keys reach this card's other actions.";

const CONTROLS = "button:not(:disabled), a[href]";

/** Focuses the next or previous control of the card for an arrow key; false for other keys. */
export function moveInCard(card: HTMLElement, from: EventTarget | null, key: string): boolean {
  const step = key === "ArrowRight" ? 1 : key === "ArrowLeft" ? -1 : 0;
  if (step === 0) return false;
  const controls = Array.from(card.querySelectorAll<HTMLElement>(CONTROLS)).sort((a, b) =>
    a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1,
  );
  const at = controls.indexOf(from as HTMLElement);
  if (at < 0 || controls.length < 2) return false;
  controls[(at + step + controls.length) % controls.length]!.focus();
  return true;
}
