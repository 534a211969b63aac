// The "<score>% ready" pill of the profile page and its pop-over of what is still missing.

import { ChevronDown } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { cx } from "../shell/kit";
import type { Readiness, ReadinessGap } from "./readiness";

function GapList({ gaps, blocking }: { gaps: ReadinessGap[]; blocking?: boolean }) {
  return (
    <ul className={cx("stack-1 completeness-list", blocking && "is-blocking")}>
      {gaps.map((gap) => (
        <li key={gap.field.key}>
          <span>{gap.field.label}</span>
          {gap.problem === "invalid" && <span className="completeness-detail">{gap.detail}</span>}
        </li>
      ))}
    </ul>
  );
}

export function ReadinessPill({ readiness }: { readiness: Readiness }) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => event.key === "Escape" && setOpen(false);
    const onPress = (event: MouseEvent) => {
      if (box.current && !box.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("keydown", onKey);
    document.addEventListener("mousedown", onPress);
    return () => {
      document.removeEventListener("keydown", onKey);
      document.removeEventListener("mousedown", onPress);
    };
  }, [open]);
  const degrading = readiness.gaps.filter((g) => g.field.tier === "degrading");
  return (
    <div className="completeness" ref={box}>
      <button
        type="button"
        className={cx(
          "completeness-pill",
          readiness.state === "ready" && "is-done",
          readiness.state === "not_ready" && "is-blocked",
        )}
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        {readiness.score}% ready
        <ChevronDown size={14} aria-hidden="true" />
      </button>
      {open && (
        <div className="completeness-pop" role="dialog" aria-label="Application readiness">
          <div className="emphasis">Application readiness</div>
          {readiness.blockingGaps.length > 0 ? (
            <>
              <p>Stops any application that asks for these:</p>
              <GapList gaps={readiness.blockingGaps} blocking />
            </>
          ) : (
            <p>
              {degrading.length > 0
                ? "Nothing is stopping an application."
                : "Every field an application form asks for is filled in."}
            </p>
          )}
          {degrading.length > 0 && (
            <>
              <p>Still missing, some forms will ask:</p>
              <GapList gaps={degrading} />
            </>
          )}
        </div>
      )}
    </div>
  );
}
