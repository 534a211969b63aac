// Cloud jobs that have not started yet, listed above the local queue: waiting for a free lane on
// the server, or for a fresh sign-in.
import { Cloud } from "lucide-react";
import { Avatar } from "../../board/Avatar";
import { Pill } from "../../shell/kit";
import { hostLabel, type JobFacts } from "../queue/jobFacts";
import type { WaitingJob } from "./cloudTransferModel";

export interface CloudWaitingListProps {
  waiting: readonly WaitingJob[];
  facts: ReadonlyMap<string, JobFacts>;
}

export function CloudWaitingList({ waiting, facts }: CloudWaitingListProps) {
  if (waiting.length === 0) return null;
  return (
    <ul className="queue-list" aria-label="Waiting on the cloud">
      {waiting.map(({ job, needsAuth }) => {
        const about = facts.get(job.url);
        return (
          <li key={job.id} className="queue-row">
            <span className="queue-position">
              <Cloud size={13} aria-label="Cloud" />
            </span>
            <Avatar company={about?.company || hostLabel(job.url)} size="sm" src={about?.logo} />
            <div className="queue-text">
              <div className="queue-title">
                {about?.title || hostLabel(job.url)}
                {about?.company && ` · ${about.company}`}
              </div>
              <div className="queue-url">{job.url}</div>
            </div>
            <span title={job.reason ?? undefined}>
              <Pill tone={needsAuth ? "warn" : "info"}>
                {needsAuth ? "Reconnect needed" : "Queued on cloud"}
              </Pill>
            </span>
          </li>
        );
      })}
    </ul>
  );
}
