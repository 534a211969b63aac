// What the first render waits for, so that the first screen is drawn once and whole: the reads
// it shows (startReads.ts) and the interface face. Until the bundled face has loaded, WebKit
// lays text out with the next families of the stack, and resolving those (the machine's large
// CJK faces among them) costs the first layout several times what loading the face does.

export const INTERFACE_WEIGHTS = ["400", "500", "600", "700"] as const;

export function loadInterfaceFace(fonts: Pick<FontFaceSet, "load"> | undefined = document.fonts) {
  if (!fonts) return Promise.resolve();
  return Promise.allSettled(INTERFACE_WEIGHTS.map((weight) => fonts.load(`${weight} 1em Inter`)));
}

/** Settles when every piece of work has settled, or after `limitMs`, whichever comes first. */
export function settledWithin(work: Promise<unknown>[], limitMs: number): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, limitMs);
    void Promise.allSettled(work).then(() => {
      clearTimeout(timer);
      resolve();
    });
  });
}
