// The sketch of a page being written beside the stages of writing a run's documents.
import { Check, Loader2, SkipForward } from "lucide-react";
import { Fragment } from "react";
import { cx } from "../../shell/kit";
import { SKETCH_LINE_WIDTHS, type DocumentStage } from "./documentStages";

const ICONS = {
  done: <Check size={13} aria-hidden="true" />,
  active: <Loader2 size={13} className="btn-spin" aria-hidden="true" />,
  skipped: <SkipForward size={13} aria-hidden="true" />,
  pending: <span className="forge-stage-dot" aria-hidden="true" />,
};

export function GenerationView({
  stages,
  settled,
  elapsed,
}: {
  stages: DocumentStage[];
  settled: boolean;
  elapsed: number;
}) {
  return (
    <div className="forge">
      <div className={cx("forge-page", settled && "is-settled")} aria-hidden="true">
        <div className="forge-page-inner">
          <div className="forge-line forge-name" />
          <div className="forge-line forge-contact" />
          <div className="forge-rule" />
          {SKETCH_LINE_WIDTHS.map((width, i) => (
            <Fragment key={i}>
              <div className="forge-line" style={{ width: `${width}%` }} />
              {i % 4 === 3 && <div className="forge-gap" />}
            </Fragment>
          ))}
          <div className="forge-sheen" />
        </div>
      </div>
      <div className="forge-rail">
        <div className="forge-rail-head">
          <span className="forge-rail-title">Writing this application's documents</span>
          <span className="forge-rail-clock">{elapsed}s</span>
        </div>
        <ol>
          {stages.map((stage) => (
            <li key={stage.label} className={cx("forge-stage", `is-${stage.state}`)}>
              <span className="forge-stage-icon">{ICONS[stage.state]}</span>
              <span className="forge-stage-label">{stage.label}</span>
              {stage.detail && <span className="forge-stage-detail">{stage.detail}</span>}
            </li>
          ))}
        </ol>
        <p className="t-12 text-muted">
          Nothing is sent anywhere until these are done — the form fill starts only after the
          documents exist.
        </p>
      </div>
    </div>
  );
}
