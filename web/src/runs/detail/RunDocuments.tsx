// The tailored resume and cover letter of a run: from its folder (useDocumentAddress), or from the
// backend through a signed address; while a local run still writes them, the stages.
import { ExternalLink } from "lucide-react";
import { useEffect, useState } from "react";
import { openExternal } from "../../shell/openExternal";
import { Button, Empty, Meter, Segmented, Skeleton } from "../../shell/kit";
import { useCostVisibility } from "../../partner/costVisibility";
import { openPath } from "../../engine/nativeBridge";
import type { RemoteDocument } from "../history/remoteDocuments";
import { documentStages, resumeDone, type DocumentStageFacts } from "./documentStages";
import { GenerationView } from "./GenerationView";
import { useDocumentAddress } from "./useDocumentAddress";

export interface RunDocumentsProps {
  resumePdf: string | null;
  coverLetterPdf: string | null;
  coverage: number | null;
  generating: boolean;
  stages?: DocumentStageFacts | null;
  startedAt?: number | null;
  resumeRemote?: RemoteDocument | null;
  coverLetterRemote?: RemoteDocument | null;
}

type Tab = "resume" | "letter";

function useElapsedSeconds(active: boolean, startedAt: number | null | undefined): number {
  const compute = () => (startedAt ? Math.max(0, Math.round((Date.now() - startedAt) / 1000)) : 0);
  const [elapsed, setElapsed] = useState(compute);
  useEffect(() => {
    if (!active || !startedAt) return;
    setElapsed(compute());
    const timer = setInterval(() => setElapsed(compute()), 1000);
    return () => clearInterval(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [active, startedAt]);
  return elapsed;
}

export function RunDocuments(props: RunDocumentsProps) {
  const {
    resumePdf,
    coverLetterPdf,
    coverage,
    generating,
    stages,
    startedAt,
    resumeRemote,
    coverLetterRemote,
  } = props;
  const [tab, setTab] = useState<Tab>("resume");
  const costsVisible = useCostVisibility();
  const elapsed = useElapsedSeconds(generating, startedAt);
  const hasResume = !!resumePdf || !!resumeRemote;
  const hasLetter = !!coverLetterPdf || !!coverLetterRemote;
  const shown: Tab = tab === "letter" && !hasLetter ? "resume" : tab;
  useEffect(() => {
    if (tab === "letter" && !hasLetter) setTab("resume");
  }, [tab, hasLetter]);
  const local = shown === "resume" ? resumePdf : coverLetterPdf;
  const localAddress = useDocumentAddress(local);
  if (!generating && !hasResume) return null;

  const remote = shown === "resume" ? resumeRemote : coverLetterRemote;
  const address = local ? localAddress : (remote?.signedUrl ?? null);
  const title = shown === "resume" ? "Tailored resume preview" : "Cover letter preview";

  let body;
  if (address) body = <iframe className="rundocs-frame" title={title} src={address} />;
  else if (local) body = <Skeleton height={320} rounded="md" className="rundocs-frame-status" />;
  else if (generating) {
    body = (
      <GenerationView
        stages={documentStages(stages ?? {}, costsVisible)}
        settled={resumeDone(stages ?? {})}
        elapsed={elapsed}
      />
    );
  } else if (remote?.loading)
    body = <Skeleton height={320} rounded="md" className="rundocs-frame-status" />;
  else if (remote?.error) body = <Empty title="This document would not load" body={remote.error} />;
  else body = null;

  return (
    <div className="rundocs">
      <div className="rundocs-head">
        <span className="rundocs-title">Documents</span>
        {coverage !== null && (
          <span className="rundocs-coverage">
            <Meter
              size="sm"
              label="coverage"
              value={coverage / 100}
              display={`${coverage}%`}
              tone={coverage >= 90 ? "good" : "warn"}
            />
          </span>
        )}
        {hasResume && (
          <Segmented
            aria-label="Document"
            value={shown}
            onChange={setTab}
            items={
              hasLetter
                ? [
                    { value: "resume", label: "Resume" },
                    { value: "letter", label: "Cover letter" },
                  ]
                : [{ value: "resume", label: "Resume" }]
            }
          />
        )}
        {local ? (
          <Button
            size="sm"
            variant="ghost"
            aria-label="Open document"
            iconLeft={<ExternalLink size={13} />}
            onClick={() => void openPath(local).catch(() => undefined)}
          >
            Open in your PDF viewer
          </Button>
        ) : remote?.signedUrl ? (
          <Button
            size="sm"
            variant="ghost"
            aria-label="Open document"
            iconLeft={<ExternalLink size={13} />}
            onClick={() => void openExternal(remote.signedUrl!).catch(() => undefined)}
          >
            Open in your browser
          </Button>
        ) : null}
      </div>
      {body}
    </div>
  );
}
