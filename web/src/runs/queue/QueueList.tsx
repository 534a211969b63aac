// The candidate's apply queue as a list: position, company, title and link, what came back
// from the cloud, and the remove button.

import { X } from "lucide-react";
import { Avatar } from "../../board/Avatar";
import { openExternal } from "../../shell/openExternal";
import { Button } from "../../shell/kit";
import { hostLabel, type JobFacts } from "./jobFacts";
import type { QueueEntry } from "./queueRecords";

export interface QueueListProps {
  entries: readonly QueueEntry[];
  facts: ReadonlyMap<string, JobFacts>;
  canRemove: boolean;
  /** The cloud server's observer page for the candidate, when known. */
  observerUrl: string | null;
  onRemove(url: string): void;
}

export function QueueList({ entries, facts, canRemove, observerUrl, onRemove }: QueueListProps) {
  return (
    <ol className="queue-list" aria-label="Queued postings">
      {entries.map((entry, index) => {
        const job = facts.get(entry.url);
        const fallback = entry.cloudFallback;
        return (
          <li key={entry.url} className="queue-row">
            <span className="queue-position">{index + 1}</span>
            <Avatar company={job?.company || hostLabel(entry.url)} size="sm" src={job?.logo} />
            <div className="queue-text">
              <div className="queue-title">
                {job?.title || hostLabel(entry.url)}
                {job?.company && ` · ${job.company}`}
              </div>
              <div className="queue-url">{entry.url}</div>
              {fallback && (
                <div className="queue-returned">
                  {fallback.reviewRequired
                    ? "Returned from cloud · review before retry"
                    : "Returned from cloud · ready locally"}
                  {` · ${fallback.reason}`}
                  {observerUrl && (
                    <>
                      {" · "}
                      <a
                        href={observerUrl}
                        onClick={(event) => {
                          event.preventDefault();
                          void openExternal(observerUrl);
                        }}
                      >
                        Review cloud application evidence ↗
                      </a>
                    </>
                  )}
                </div>
              )}
            </div>
            <Button
              size="sm"
              variant="ghost"
              aria-label="Remove from queue"
              title="Remove from queue"
              disabled={!canRemove}
              iconLeft={<X size={13} />}
              onClick={() => onRemove(entry.url)}
            />
          </li>
        );
      })}
    </ol>
  );
}
