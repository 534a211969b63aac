// The route "/matches/:jobId": one match with its posting facts, score, queue actions and the
// full job description. The board stays mounted behind it.

import { ArrowLeft, Check, ExternalLink, MapPin } from "lucide-react";
import { useEffect, useState } from "react";
import { useLocation } from "wouter";
import { backendClient } from "../shell/backendClient";
import { formatBackendError } from "../shell/formatBackendError";
import { tables } from "../shell/hostedBackend";
import {
  Button,
  cx,
  Empty,
  InfoTip,
  MatchRing,
  Pill,
  Section,
  Skeleton,
  useToast,
} from "../shell/kit";
import { MANUAL_TIP } from "./JobCard";
import { currentScope, scopeQuery, useScopedUserId } from "../partner/candidateScope";
import { formatDayMonthYear, lookupEmployerLimits } from "../engine/employerLimits";
import { useApplyQueue } from "../runs/queue/useApplyQueue";
import { readMailbox } from "../mailbox/mailbox";
import { appliedSet } from "./appliedSet";
import { applyModeOf } from "../ats/atsClassifier";
import { useCustomAtsSites } from "../ats/atsCustomSites";
import { Avatar } from "./Avatar";
import {
  eligibleForUsPersonRole,
  needsSponsorship,
  visibleOnBoard,
  type SponsorshipProfile,
} from "./boardRules";
import { MarkdownContent } from "./MarkdownContent";
import { MATCH_DETAIL_COLUMNS, numericScore, postingUrl, type MatchRow } from "./matchRow";
import { selectRows } from "./selectRows";
import { timeAgo } from "./timeAgo";
import { useIcimsCanary } from "./useIcimsCanary";

const MANUAL_NOTE = "Pelbrook cannot apply on this site yet. Open the posting and apply by hand.";
const LIMIT_TIP = "This employer refused this candidate because of its application limit";

interface Loaded {
  jobId: string;
  match: MatchRow | null;
  error: string | null;
  inboxActive: boolean;
}

/** The match of the route for the active candidate, or why there is none. */
export async function loadMatch(jobId: string): Promise<Omit<Loaded, "jobId">> {
  const scope = await currentScope();
  if (!scope) return { match: null, error: "Not signed in.", inboxActive: false };
  const [match, profile, applied, inbox] = await Promise.all([
    scopeQuery(selectRows(backendClient, tables.userJobMatches, MATCH_DETAIL_COLUMNS), scope)
      .eq("job_id", jobId)
      .limit(1)
      .maybeSingle(),
    scopeQuery(
      selectRows(
        backendClient,
        tables.candidateProfiles,
        "requires_h1b_sponsorship_now, requires_h1b_sponsorship_future, citizenship_status",
      ),
      scope,
    )
      .limit(1)
      .maybeSingle(),
    appliedSet(scope, { maxAgeMs: 5_000 }).catch(() => ({
      urlKeys: new Set<string>(),
      jobIds: new Set<string>(),
    })),
    readMailbox(backendClient, scope.userId),
  ]);
  const inboxActive = inbox.status === "active";
  const failure = match.error ?? profile.error;
  if (failure) return { match: null, error: formatBackendError(failure), inboxActive };
  const row = match.data as MatchRow | null;
  const person = profile.data as SponsorshipProfile | null;
  const shown =
    row && visibleOnBoard(row, applied, needsSponsorship(person), eligibleForUsPersonRole(person))
      ? row
      : null;
  return { match: shown, error: null, inboxActive };
}

function BackButton() {
  const [, navigate] = useLocation();
  return (
    <Button
      variant="ghost"
      size="sm"
      className="match-detail-back"
      iconLeft={<ArrowLeft size={14} aria-hidden="true" />}
      onClick={() => navigate("/")}
    >
      Back to matches
    </Button>
  );
}

export function MatchDetailPage({ jobId }: { jobId?: string }) {
  const id = jobId ?? "";
  const toast = useToast();
  const candidate = useScopedUserId();
  const queue = useApplyQueue(candidate);
  const sites = useCustomAtsSites();
  const canary = useIcimsCanary(candidate);
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [limitDate, setLimitDate] = useState<string | null>(null);
  const [armed, setArmed] = useState(false);

  useEffect(() => {
    let live = true;
    setLoaded(null);
    void loadMatch(id).then(
      (answer) => live && setLoaded({ jobId: id, ...answer }),
      (failure: unknown) =>
        live &&
        setLoaded({
          jobId: id,
          match: null,
          error: formatBackendError(failure),
          inboxActive: false,
        }),
    );
    return () => {
      live = false;
    };
  }, [id]);

  const match = loaded?.match ?? null;
  const url = match ? postingUrl(match) : null;
  useEffect(() => {
    setLimitDate(null);
    if (!candidate || !url) return;
    let live = true;
    void lookupEmployerLimits(candidate, [url]).then((map) => {
      const mark = map.get(url);
      if (live && mark) setLimitDate(mark.blockedUntil ?? "");
    });
    return () => {
      live = false;
    };
  }, [candidate, url]);

  if (!loaded || loaded.jobId !== id) {
    return (
      <div className="page match-detail">
        <Skeleton height={28} width={220} />
        <Skeleton height={180} rounded="md" />
      </div>
    );
  }
  const job = match?.jobs ?? null;
  if (loaded.error || !match || !job) {
    return (
      <div className="page match-detail">
        <BackButton />
        {loaded.error ? (
          <Empty title="Could not load this match" body={loaded.error} />
        ) : (
          <Empty
            title="Match not found"
            body="It may have been removed, or it belongs to a different candidate."
          />
        )}
      </div>
    );
  }

  const mode = url
    ? applyModeOf(url, sites, { mailboxConnected: loaded.inboxActive, icims: canary })
    : null;
  const limited = mode === "auto" && limitDate !== null;
  const entries = url ? queue.queue.filter((e) => e.url === url) : [];
  const queued = entries.length > 0;
  const queuedOverride = entries.some((e) => e.employerLimitOverride);
  const title = job.title ?? "";
  const company = job.company ?? "";
  const surfaced = timeAgo(match.surfaced_at) ?? "recently";
  const description = (job.description ?? "").trim();

  const add = async (override: boolean) => {
    if (!url) return;
    await queue.add([
      { url, jobId: match.job_id, ...(override && { employerLimitOverride: true }) },
    ]);
    toast.success(override ? "Queued past the employer limit" : "Queued", title);
  };

  return (
    <div className="page match-detail">
      <BackButton />
      <header className="match-detail-head">
        <Avatar company={company} size="lg" />
        <div className="match-detail-facts">
          <h1 className="page-hero-title">{title}</h1>
          <p className="match-detail-line">
            <span>{company}</span>
            {job.location && (
              <span className="job-card-meta-row">
                <MapPin size={13} aria-hidden="true" /> {job.location}
              </span>
            )}
            {job.remote_type && <Pill tone="muted">{job.remote_type}</Pill>}
            {job.h1b_tier && <Pill tone="success">{`H-1B ${job.h1b_tier}`}</Pill>}
            {job.ats_type && <Pill tone="muted">{job.ats_type}</Pill>}
            {mode === "manual" && (
              <>
                <Pill tone="accent" icon={<ExternalLink size={12} />}>
                  Manual apply
                </Pill>
                <InfoTip label="Why manual apply">{MANUAL_TIP}</InfoTip>
              </>
            )}
            {limited && (
              <>
                <Pill tone="warn">{`Limited until ${formatDayMonthYear(limitDate!)}`}</Pill>
                <InfoTip label="Why limited">{LIMIT_TIP}</InfoTip>
              </>
            )}
          </p>
          <p className="field-hint">{`Surfaced ${surfaced}`}</p>
        </div>
        <MatchRing value={numericScore(match.score)} size="lg" />
        <div className="match-detail-actions">
          {url && limited && (
            <Button
              className={cx(queuedOverride && "btn-done")}
              disabled={queuedOverride || !queue.ready}
              title={LIMIT_TIP}
              iconLeft={queuedOverride ? <Check size={14} aria-hidden="true" /> : undefined}
              onClick={() => {
                if (!armed) return setArmed(true);
                setArmed(false);
                void add(true);
              }}
            >
              {queuedOverride ? "Queued" : armed ? "Confirm apply anyway" : "Apply anyway"}
            </Button>
          )}
          {url && mode === "auto" && !limited && (
            <Button
              variant="primary"
              className={cx(queued && "btn-done")}
              disabled={queued || !queue.ready}
              iconLeft={queued ? <Check size={14} aria-hidden="true" /> : undefined}
              onClick={() => void add(false)}
            >
              {queued ? "Queued" : "Queue this"}
            </Button>
          )}
          {url && (
            <a
              className={cx(
                "btn",
                mode === "manual" ? "btn-primary btn-md" : "btn-secondary btn-sm",
              )}
              href={url}
              target="_blank"
              rel="noreferrer noopener"
            >
              <ExternalLink size={13} aria-hidden="true" /> Open posting
            </a>
          )}
          {mode === "manual" && <p className="field-hint match-detail-manual">{MANUAL_NOTE}</p>}
        </div>
      </header>
      <Section title="Why this score" description="What the matcher weighed, factor by factor.">
        <p className="field-hint">
          The breakdown behind this number isn&apos;t surfaced yet. It is already recorded against
          the match — wiring it up is its own change.
        </p>
      </Section>
      {description !== "" && (
        <Section
          title="Job description"
          description="The full description saved from the employer's posting."
        >
          <MarkdownContent>{description}</MarkdownContent>
        </Section>
      )}
    </div>
  );
}
