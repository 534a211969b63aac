// One posting on the board: its facts, match score, notes and the queue and pass actions.

import { ArrowUpRight, Check, ChevronRight, ExternalLink, MapPin } from "lucide-react";
import { memo, useId, useRef, useState, type KeyboardEvent } from "react";
import { Button, cx, MatchRing } from "../shell/kit";
import { Avatar } from "./Avatar";
import { formatDayMonthYear } from "../engine/employerLimits";
import type { JobCardModel } from "./jobCardModel";
import { pastelFor } from "./pastel";
import { moveInCard, JOB_CARD_KEYS_ID } from "./cardKeys";
import { focusWhenReady } from "../shell/focusWhenReady";

export const MANUAL_TIP =
  "Pelbrook cannot apply on this site yet. Opens the posting in your browser to apply by hand.";
const LIMIT_TIP = "This employer refused this candidate because of its application limit";
const LIMITED_TAG_TIP =
  "This employer refused this candidate because it limits how often one person can apply";

export interface JobCardProps {
  job: JobCardModel;
  queued: boolean;
  queueDisabled: boolean;
  passed: boolean;
  onOpenDetail: (jobId: string) => void;
  onQueue: (job: JobCardModel, employerLimitOverride?: boolean) => void;
  onPass: (jobId: string) => void;
  limitedUntil: string | null;
  queuedOverride: boolean;
  lockNote: string | null;
  triedNote: string | null;
  triedDetail: string | null;
}

function Tag({ kind, title, children }: { kind?: string; title?: string; children: string }) {
  return (
    <span className={cx("job-card-tag", kind && `job-card-tag-${kind}`)} title={title}>
      {children}
    </span>
  );
}

export const JobCard = memo(function JobCard(props: JobCardProps) {
  const { job, queued, queueDisabled, passed, limitedUntil, queuedOverride } = props;
  const [armed, setArmed] = useState(false);
  const manual = job.applyMode === "manual";
  const limited = job.applyMode === "auto" && limitedUntil !== null;
  const open = () => props.onOpenDetail(job.jobId);
  const titleId = useId();
  const body = useRef<HTMLButtonElement>(null);
  // The card is one stop in the tab order (its body); its other controls are reached with the
  // arrow keys, so crossing the board takes one Tab per card.
  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (moveInCard(event.currentTarget, event.target, event.key)) event.preventDefault();
  };
  const queue = (override?: boolean) => {
    props.onQueue(job, override);
    // The button turns into a disabled "Queued": focus stays on this card.
    body.current?.focus();
  };
  const pass = () => {
    const grid = body.current?.closest(".job-grid");
    const bodies = () => Array.from(grid?.querySelectorAll<HTMLElement>(".job-card-body") ?? []);
    const index = bodies().indexOf(body.current!);
    const card = body.current;
    props.onPass(job.jobId);
    // The card leaves this band: the one that takes its place (or the last) gets focus.
    focusWhenReady(() => {
      if (card?.isConnected && !card.closest("[hidden]")) return null;
      const left = bodies();
      return left[Math.min(index, left.length - 1)];
    });
  };

  // What the tags' tooltips explain, for the keyboard and screen readers too: the card's
  // controls are described by it, and it shows under the card while one of them has focus.
  const explained = [
    props.triedDetail,
    limited ? LIMITED_TAG_TIP : null,
    manual ? MANUAL_TIP : null,
  ].filter((text): text is string => !!text);
  const explainId = useId();
  const describedBy = explained.length > 0 ? explainId : undefined;

  let action: JSX.Element | null = null;
  if (manual && job.url) {
    action = (
      <a
        className="btn btn-primary btn-sm"
        href={job.url}
        target="_blank"
        rel="noreferrer noopener"
        title={MANUAL_TIP}
        aria-describedby={describedBy}
        tabIndex={-1}
      >
        <ExternalLink size={13} aria-hidden="true" /> Open posting
      </a>
    );
  } else if (limited) {
    action = (
      <Button
        size="sm"
        className={cx(queuedOverride && "btn-done")}
        disabled={queuedOverride || queueDisabled || !job.url}
        title={LIMIT_TIP}
        aria-describedby={describedBy}
        tabIndex={-1}
        iconLeft={queuedOverride ? <Check size={13} aria-hidden="true" /> : undefined}
        onClick={() => {
          if (!armed) return setArmed(true);
          setArmed(false);
          queue(true);
        }}
      >
        {queuedOverride ? "Queued" : armed ? "Confirm apply anyway" : "Apply anyway"}
      </Button>
    );
  } else if (job.applyMode === "auto") {
    action = (
      <Button
        size="sm"
        variant="primary"
        className={cx(queued && "btn-done")}
        disabled={queued || queueDisabled || !job.url}
        title={
          !job.url
            ? "This posting has no application link"
            : queueDisabled && !queued
              ? "Loading this candidate's queue"
              : undefined
        }
        tabIndex={-1}
        iconLeft={queued ? <Check size={13} aria-hidden="true" /> : undefined}
        onClick={() => queue()}
      >
        {queued ? "Queued" : "Queue"}
      </Button>
    );
  }

  const tags: JSX.Element[] = [];
  if (props.triedNote)
    tags.push(
      <Tag key="tried" kind="tried" title={props.triedDetail ?? undefined}>
        {props.triedNote}
      </Tag>,
    );
  if (props.lockNote)
    tags.push(
      <Tag key="lock" kind="lock">
        {props.lockNote}
      </Tag>,
    );
  if (limited) {
    tags.push(
      <Tag key="limited" kind="limited" title={LIMITED_TAG_TIP}>
        {`Limited until ${formatDayMonthYear(limitedUntil!)}`}
      </Tag>,
    );
  }
  if (manual)
    tags.push(
      <Tag key="manual" kind="manual" title={MANUAL_TIP}>
        Manual apply
      </Tag>,
    );
  if (job.remoteType) tags.push(<Tag key="remote">{job.remoteType}</Tag>);
  job.tags.forEach((tag, i) => tags.push(<Tag key={`t${i}`}>{tag}</Tag>));

  return (
    <article
      data-job-id={job.jobId}
      className={cx(
        "job-card",
        `pastel-${pastelFor(job.company)}`,
        queued && "is-queued",
        passed && "is-passed",
        manual && "is-manual",
      )}
      onKeyDown={onKeyDown}
    >
      <button
        ref={body}
        type="button"
        className="job-card-body"
        aria-labelledby={titleId}
        aria-describedby={describedBy ? `${describedBy} ${JOB_CARD_KEYS_ID}` : JOB_CARD_KEYS_ID}
        onClick={open}
      >
        <div className="job-card-top">
          <div className="job-card-meta">
            <span className="job-card-meta-row">
              <MapPin size={12} aria-hidden="true" />
              {job.location}
            </span>
            {job.postedAgo && <span className="job-card-meta-row">{job.postedAgo}</span>}
          </div>
          <div className="job-card-ring">
            <MatchRing value={job.score} size="sm" />
            <span className="job-card-ring-caption">match</span>
          </div>
        </div>
        <h3 className="job-card-title clamp-2" id={titleId}>
          {job.title}
        </h3>
        {tags.length > 0 && <div className="job-card-tags">{tags}</div>}
      </button>
      <div className="job-card-strip">
        <button type="button" className="job-card-strip-btn" tabIndex={-1} onClick={open}>
          <ChevronRight size={13} aria-hidden="true" /> Details
        </button>
        {job.url && !manual && (
          <a
            className="job-card-strip-btn"
            href={job.url}
            target="_blank"
            rel="noreferrer noopener"
            title={job.url}
            tabIndex={-1}
          >
            <ArrowUpRight size={13} aria-hidden="true" /> Posting
          </a>
        )}
      </div>
      <div className="job-card-foot">
        <Avatar company={job.company} size="sm" src={job.logoUrl} />
        <span className="job-card-company">{job.company}</span>
        <div className="job-card-actions">
          <Button
            size="sm"
            variant="ghost"
            title={passed ? "Bring this one back" : "Not interested"}
            tabIndex={-1}
            onClick={pass}
          >
            {passed ? "Undo" : "Pass"}
          </Button>
          {action}
        </div>
      </div>
      {describedBy && (
        <div className="job-card-explain" id={explainId}>
          {explained.map((text) => (
            <p key={text}>{text}</p>
          ))}
        </div>
      )}
    </article>
  );
});
