// While toasts are on screen, the walkthrough card sits above their stack.

import { useEffect, useState } from "react";

/** The CSS value of --tour-toast-clearance, or null while no toast shows. */
export function toastClearance(stackHeight: number): string | null {
  return stackHeight > 0 ? `calc(${Math.ceil(stackHeight)}px + var(--sp-3))` : null;
}

export function useToastClearance(): string | null {
  const [height, setHeight] = useState(0);
  useEffect(() => {
    const stack = document.querySelector(".toast-stack");
    if (!stack || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setHeight(stack.getBoundingClientRect().height));
    observer.observe(stack);
    setHeight(stack.getBoundingClientRect().height);
    return () => observer.disconnect();
  }, []);
  return toastClearance(height);
}
