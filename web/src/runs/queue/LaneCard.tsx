// One lane of the queue page: what it applies to, how far it got, what it does now, its clock,
// cost or outcome, and its actions. A slot without a lane is a plain idle box.

import { useEffect, useId, useRef, useState, type SyntheticEvent } from "react";
import { motion } from "framer-motion";
import { Cloud, FileText, FolderOpen, X } from "lucide-react";
import { Avatar } from "../../board/Avatar";
import { useCostVisibility } from "../../partner/costVisibility";
import { Badge, Button, cx, Meter, type BadgeTone } from "../../shell/kit";
import { laneOutcome } from "../../engine/laneOutcome";
import {
  formatElapsed,
  laneStageStrip,
  laneStatusLine,
  type ChipState,
} from "../../engine/laneTexts";
import { isFinishedStatus, type LaneState } from "../../engine/laneTypes";
import { hostLabel, type JobFacts } from "./jobFacts";

export interface LaneCardProps {
  lane?: LaneState | null;
  laneIndex: number;
  job?: JobFacts | null;
  open?: boolean;
  onOpen?: () => void;
  onOpenFolder?: () => void;
  onCancel?: () => void;
}

/** The clock: live lanes tick every second; a finished lane shows its run's duration. */
function useLaneClock(lane: LaneState): string {
  const live = !isFinishedStatus(lane.status);
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!live) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), 1_000);
    return () => clearInterval(timer);
  }, [live]);
  const duration = lane.result?.duration_ms;
  if (!live && typeof duration === "number" && Number.isFinite(duration)) {
    return formatElapsed(0, duration);
  }
  return formatElapsed(lane.startedAt, now);
}

const stopHere = (event: SyntheticEvent) => event.stopPropagation();

const STAGE_STATE_TEXT: Record<ChipState, string> = {
  done: "done",
  active: "in progress",
  pending: "not yet",
  skipped: "skipped",
  failed: "failed",
};

function LaneFoot({ lane, showCosts }: { lane: LaneState; showCosts: boolean }) {
  const outcome = isFinishedStatus(lane.status) ? laneOutcome(lane) : undefined;
  if (outcome) {
    return (
      <Badge
        outcome={outcome.outcome}
        detail={outcome.detail && { ...outcome.detail, tone: outcome.detail.tone as BadgeTone }}
      />
    );
  }
  const coverage = lane.docs.coverage;
  if (typeof coverage === "number" && Number.isFinite(coverage)) {
    return <Meter size="sm" value={coverage / 100} display={`${coverage}%`} tone="accent" />;
  }
  if (showCosts && lane.source !== "cloud") {
    return (
      <motion.span
        key={lane.cost}
        className="lane-cost"
        initial={{ scale: 1.12 }}
        animate={{ scale: 1 }}
        transition={{ duration: 0.4 }}
      >
        ${lane.cost.toFixed(4)}
      </motion.span>
    );
  }
  return null;
}

function LiveLaneCard({
  lane,
  laneIndex,
  job,
  open,
  onOpen,
  onOpenFolder,
  onCancel,
}: LaneCardProps & { lane: LaneState }) {
  const showCosts = useCostVisibility();
  const clock = useLaneClock(lane);
  const [armed, setArmed] = useState(false);
  // A new run in this card disarms the cancel. A local run is known by its slot and start: its
  // id changes once its arguments are built, and it is still the same run.
  const run = lane.source === "cloud" ? lane.clientRunId : `${lane.laneId}:${lane.startedAt}`;
  const runRef = useRef(run);
  if (runRef.current !== run) {
    runRef.current = run;
    if (armed) setArmed(false);
  }
  const cloud = lane.source === "cloud";
  const host = hostLabel(lane.url);
  const company = job?.company || host;
  const status = laneStatusLine(lane, showCosts);
  const cancellable = !isFinishedStatus(lane.status) && lane.status !== "cancelling";
  const statusId = useId();
  // A click anywhere on the card opens it; for the keyboard and screen readers the title is
  // the button that does, and the actions are buttons beside it, never inside it.
  return (
    <div className={cx("lane-card", "is-live", open && "is-open")} onClick={() => onOpen?.()}>
      <div className="lane-head">
        {cloud ? (
          <span className="lane-chip is-cloud" title="Running on the cloud server">
            <Cloud size={12} aria-hidden="true" /> Cloud
          </span>
        ) : (
          <span className="lane-chip">{laneIndex + 1}</span>
        )}
        <Avatar company={company} size="sm" src={job?.logo ?? null} />
        <button
          type="button"
          className="lane-titles lane-open"
          aria-haspopup="dialog"
          aria-expanded={open ?? false}
          aria-describedby={statusId}
          onClick={(event) => {
            event.stopPropagation();
            onOpen?.();
          }}
        >
          <span className="visually-hidden">Lane {laneIndex + 1}: </span>
          <span className="lane-role" title={job?.title || lane.url}>
            {job?.title || host}
          </span>
          <span className="lane-company">{job?.company || lane.url}</span>
        </button>
        <span className="lane-clock">{clock}</span>
      </div>
      <ol className="lane-rail" aria-label="Progress">
        {laneStageStrip(lane).map((chip) => (
          <li key={chip.label} className={cx("lane-stop", `is-${chip.state}`)}>
            <span className="lane-stop-dot" />
            {chip.label}
            <span className="visually-hidden">: {STAGE_STATE_TEXT[chip.state]}</span>
          </li>
        ))}
      </ol>
      {/* Read out as it changes. */}
      <div className="lane-status" role="status" id={statusId}>
        {status !== "" && <span className="lane-status-text">{status}</span>}
        {lane.toolCount > 0 && <span className="lane-tools">{lane.toolCount} tools</span>}
      </div>
      <div className="lane-foot">
        <LaneFoot lane={lane} showCosts={showCosts} />
      </div>
      <div className="lane-actions" onClick={stopHere} onKeyDown={stopHere}>
        {lane.docs.resumePdf && (
          <Button
            size="sm"
            variant="ghost"
            title="Documents"
            iconLeft={<FileText size={13} />}
            onClick={() => onOpen?.()}
          >
            Open documents
          </Button>
        )}
        {lane.runDir && onOpenFolder && (
          <Button
            size="sm"
            variant="ghost"
            title="Run folder"
            iconLeft={<FolderOpen size={13} />}
            onClick={onOpenFolder}
          >
            Open run folder
          </Button>
        )}
        {cancellable && onCancel && (
          <Button
            size="sm"
            variant={armed ? "danger" : "ghost"}
            title={armed ? "Really cancel this lane" : "Cancel this lane"}
            iconLeft={<X size={13} />}
            onClick={() => {
              if (!armed) {
                setArmed(true);
                return;
              }
              setArmed(false);
              onCancel();
            }}
          >
            {armed ? "Confirm cancel" : "Cancel this lane"}
          </Button>
        )}
      </div>
    </div>
  );
}

export function LaneCard(props: LaneCardProps) {
  const n = props.laneIndex + 1;
  if (!props.lane) {
    return (
      <div className="lane-card is-idle" aria-label={`Lane ${n}, idle`}>
        lane {n} · idle
      </div>
    );
  }
  return <LiveLaneCard {...props} lane={props.lane} />;
}
