// The walkthrough card. It takes the focus when it opens (from the help menu or by itself, so a
// keyboard user need not cross the page to reach it) and gives it back when it closes. Escape
// closes it from anywhere while no menu or dialog is open.

import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import { ExternalLink } from "lucide-react";
import { Button } from "../kit";
import type { TourStep } from "./tourSteps";
import type { TourClose, TourOpener } from "./tourRules";
import { useToastClearance } from "./useToastClearance";
import { focusPageHeading } from "../frame/pageFocus";

export interface FirstRunTourProps {
  steps: readonly TourStep[];
  dashboardAvailable: boolean;
  openedBy: TourOpener;
  onStep(step: TourStep): void;
  onClose(how: TourClose): void;
  onOpenDashboard(): void;
}

export function FirstRunTour({
  steps,
  dashboardAvailable,
  openedBy,
  onStep,
  onClose,
  onOpenDashboard,
}: FirstRunTourProps) {
  const [index, setIndex] = useState(0);
  const card = useRef<HTMLElement>(null);
  const focusInside = useRef(false);
  const reported = useRef(false);
  const latestOnStep = useRef(onStep);
  latestOnStep.current = onStep;
  const clearance = useToastClearance();
  const step = steps[index]!;
  const last = index === steps.length - 1;

  // Take the focus; give it back when the card goes, or else to the page's heading.
  useLayoutEffect(() => {
    const previous = document.activeElement;
    card.current?.focus();
    return () => {
      if (previous instanceof HTMLElement && previous !== document.body && previous.isConnected) {
        previous.focus();
      } else if (
        card.current?.contains(document.activeElement) ||
        !document.activeElement ||
        document.activeElement === document.body
      ) {
        focusPageHeading();
      }
    };
  }, [openedBy]);

  const latestClose = useRef(onClose);
  latestClose.current = onClose;
  useEffect(() => {
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      // A dialog or drawer on top answers Escape itself (menus stop it before it gets here).
      if (document.querySelector(".modal-scrim, .drawer-scrim")) return;
      latestClose.current("skipped");
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);

  useEffect(() => {
    const first = !reported.current;
    reported.current = true;
    if (!(first && openedBy === "auto")) latestOnStep.current(steps[index]!);
    // Only a change of step is reported, not a new opener.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [index, steps]);

  // Keep the focus in the card when a step change took it away.
  useEffect(() => {
    if (!focusInside.current) return;
    const active = document.activeElement;
    const lost = !active || active === document.body;
    const onDisabled =
      active instanceof HTMLButtonElement && active.disabled && card.current?.contains(active);
    if (lost || onDisabled) card.current?.focus();
  }, [index]);

  const go = (next: number) => {
    focusInside.current = !!card.current?.contains(document.activeElement);
    setIndex(next);
  };

  const style = clearance ? ({ "--tour-toast-clearance": clearance } as CSSProperties) : undefined;

  return (
    <section
      ref={card}
      className="tour-card"
      role="region"
      aria-label="Walkthrough"
      tabIndex={-1}
      data-step={step.id}
      style={style}
    >
      <div className="tour-head" aria-live="polite">
        <div className="tour-progress eyebrow">
          Step {index + 1} of {steps.length}
        </div>
        <h2 className="tour-title">{step.title}</h2>
      </div>
      <p className="tour-body">{step.body}</p>
      {last && dashboardAvailable && (
        <button type="button" className="tour-link" onClick={onOpenDashboard}>
          Open your dashboard on the web
          <ExternalLink size={13} aria-hidden="true" />
        </button>
      )}
      <div className="tour-actions">
        <Button size="sm" variant="ghost" className="tour-skip" onClick={() => onClose("skipped")}>
          Skip
        </Button>
        <Button size="sm" disabled={index === 0} onClick={() => go(index - 1)}>
          Back
        </Button>
        <Button
          size="sm"
          variant="primary"
          onClick={() => (last ? onClose("finished") : go(index + 1))}
        >
          {last ? "Done" : "Next"}
        </Button>
      </div>
    </section>
  );
}
