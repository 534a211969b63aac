// One line above the board: how many application sites the profile opens and what to add
// next, with one button to the right editor.

import { Lock } from "lucide-react";
import { useId, useRef, useState } from "react";
import { useLocation } from "wouter";
import { buildSettings, siteAddress } from "../shell/buildSettings";
import { Button } from "../shell/kit";
import { openExternal } from "../shell/openExternal";
import type { CandidateScope } from "../partner/candidateScope";
import { SUPPORTED_SYSTEMS } from "./profileFacts";
import { unlockLine, unlockModel, type UnlockLine, type UnlockTarget } from "./unlockLine";
import type { StripData } from "./useUnlockStripData";

function lineOf(data: StripData): UnlockLine | null {
  if (data.state !== "ready") return null;
  return unlockLine(unlockModel(data.facts, data.supply.rows ?? []));
}

/** Whether a line would exist if every supported system had one automatic match. */
function couldShow(data: StripData): boolean {
  if (data.state !== "counting") return false;
  const supply = SUPPORTED_SYSTEMS.map((ats) => ({ ats, auto: true, n: 1 }));
  return unlockLine(unlockModel(data.facts, supply)) !== null;
}

export function UnlockStrip({
  scope,
  data,
  ready,
}: {
  scope: CandidateScope | null;
  data: StripData;
  ready: boolean;
}) {
  const [, navigate] = useLocation();
  const textId = useId();
  const presence = useRef<"open" | "held" | "closed">("open");
  const [, rerender] = useState(0);
  const line = lineOf(data);
  if (presence.current === "open") {
    if (line || couldShow(data)) presence.current = "held";
    else if (
      ready &&
      scope &&
      (data.state === "ready" ||
        data.state === "off" ||
        data.state === "failed" ||
        data.state === "idle")
    ) {
      presence.current = "closed";
    }
  }
  if (presence.current !== "held") return null;
  if (!line) {
    return (
      <div className="unlock-strip is-held" aria-hidden="true">
        <span className="unlock-strip-action-space" />
      </div>
    );
  }
  const act = (target: UnlockTarget) => {
    if (target.kind === "inbox" && scope)
      void openExternal(siteAddress(`/connect/mailbox/${scope.userId}`, buildSettings.siteOrigin));
    else if (target.kind === "documents") navigate("/documents");
    else if (target.kind === "editor") navigate(`/profile?edit=${target.editor}`);
    rerender((n) => n + 1);
  };
  return (
    <section className="unlock-strip" aria-label="Application sites">
      <Lock className="unlock-strip-icon" size={15} aria-hidden="true" />
      <p className="unlock-strip-text" id={textId}>
        {line.text}
      </p>
      <Button
        className="unlock-strip-action"
        aria-describedby={textId}
        onClick={() => act(line.action.target)}
      >
        {line.action.label}
      </Button>
    </section>
  );
}
