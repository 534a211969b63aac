// The unlock strip's data: the candidate's profile facts, and once the board has loaded, how
// many matches each application system holds. Only for a candidate signed in as themselves,
// and only while the service turns the strip on.

import { useEffect, useRef, useState } from "react";
import { backendClient } from "../shell/backendClient";
import { tables } from "../shell/hostedBackend";
import { runtimeConfig } from "../shell/runtimeConfig";
import { scopeQuery, type CandidateScope } from "../partner/candidateScope";
import { readMailbox } from "../mailbox/mailbox";
import { findUsableResume } from "../documents/usableResume";
import { readAtsSupply, type SupplyAnswer } from "../ats/atsSupply";
import type { BoardFences } from "./boardFences";
import { FACT_COLUMNS, profileFacts, type ProfileFacts } from "./profileFacts";
import { selectRows } from "./selectRows";

export type StripData =
  | { state: "idle" | "off" | "loading" | "failed" }
  | { state: "counting"; facts: ProfileFacts }
  | { state: "ready"; facts: ProfileFacts; supply: SupplyAnswer; supplyKnown: boolean };

const CACHE_MS = 300_000;
let supplyCache: { key: string; at: number; answer: SupplyAnswer } | null = null;
const lastReady = new Map<string, { at: number; data: StripData }>();

export function useUnlockStripData(
  scope: CandidateScope | null,
  fences: BoardFences,
  boardIdle: boolean,
): { line: StripData; facts: ProfileFacts | null } {
  const [data, setData] = useState<StripData>({ state: "idle" });
  const started = useRef(Date.now());
  const candidate = scope?.userId ?? null;
  const kind = scope?.enforcedBy ?? null;

  useEffect(() => {
    if (!scope) return setData({ state: "idle" });
    if (scope.enforcedBy !== "session") return setData({ state: "off" });
    let live = true;
    setData({ state: "loading" });
    void (async () => {
      try {
        if (!(await runtimeConfig.atsUnlocksEnabled())) {
          supplyCache = null;
          lastReady.clear();
          if (live) setData({ state: "off" });
          return;
        }
        const [profile, resume, inbox] = await Promise.all([
          scopeQuery(selectRows(backendClient, tables.candidateProfiles, FACT_COLUMNS), scope)
            .limit(1)
            .maybeSingle(),
          findUsableResume(backendClient, scope).catch(() => null),
          readMailbox(backendClient, scope.userId),
        ]);
        if (!live) return;
        if (profile.error) {
          console.warn("[unlock-strip] read failed:", profile.error.message);
          return setData({ state: "failed" });
        }
        if (!profile.data) return setData({ state: "off" });
        const facts = profileFacts(
          profile.data as Record<string, unknown>,
          resume !== null,
          inbox.status,
        );
        setData({ state: "counting", facts });
      } catch (error) {
        console.warn("[unlock-strip] read failed:", error instanceof Error ? error.message : error);
        if (live) setData({ state: "failed" });
      }
    })();
    return () => {
      live = false;
    };
    // A new candidate or a new kind of scope starts over.
  }, [candidate, kind]);

  const supplyKey = JSON.stringify([
    candidate,
    kind,
    fences.eligibleForUsPersonRole === false,
    fences.clearanceIneligible,
    [...fences.passedJobIds].sort(),
  ]);
  const counting = data.state === "counting" || data.state === "ready";
  const facts = data.state === "counting" || data.state === "ready" ? data.facts : null;
  const askedFor = useRef<string | null>(null);
  const latestKey = useRef(supplyKey);
  latestKey.current = supplyKey;
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  useEffect(() => {
    if (!counting || !facts || !boardIdle || !candidate) return;
    if (askedFor.current === supplyKey) return;
    askedFor.current = supplyKey;
    // The answer is not tied to this run of the effect: the board may reload (and the fences be
    // rebuilt) while the read is in flight, and since the key is marked as asked, no later run
    // asks again. Only an answer for a key that is no longer the current one is dropped.
    const settle = (answer: SupplyAnswer) => {
      const ready: StripData = {
        state: "ready",
        facts,
        supply: answer,
        supplyKnown: answer.rows !== null,
      };
      lastReady.set(candidate, { at: Date.now(), data: ready });
      if (!mounted.current || latestKey.current !== supplyKey) return;
      setData((now) =>
        now.state === "counting" || now.state === "ready" ? { ...ready, facts: now.facts } : now,
      );
    };
    if (supplyCache && supplyCache.key === supplyKey && Date.now() - supplyCache.at < CACHE_MS) {
      settle(supplyCache.answer);
    } else {
      void readAtsSupply(candidate, fences).then((answer) => {
        if (answer.rows === null) console.warn("[unlock-strip] counts unknown:", answer.reason);
        if (answer.rows !== null || answer.timedOut)
          supplyCache = { key: supplyKey, at: Date.now(), answer };
        settle(answer);
      });
    }
  }, [counting, facts, boardIdle, candidate, supplyKey, fences]);

  // Coming back to the window: the switch is read again, and the inbox (the step most often
  // done elsewhere, on the website).
  const readyNow = data.state === "ready";
  useEffect(() => {
    if (!readyNow || !scope || !candidate) return;
    let live = true;
    const onFocus = () => {
      void (async () => {
        if (!(await runtimeConfig.atsUnlocksEnabled())) {
          supplyCache = null;
          lastReady.clear();
          askedFor.current = null;
          if (live) setData({ state: "off" });
          return;
        }
        const inbox = await readMailbox(backendClient, candidate);
        if (!live) return;
        const active = inbox.status === "active";
        const lapsed = inbox.status === "expired";
        setData((now) => {
          if (now.state !== "ready") return now;
          const next = {
            ...now,
            facts: { ...now.facts, inboxActive: active, inboxLapsed: lapsed },
          };
          lastReady.set(candidate, { at: Date.now(), data: next });
          return next;
        });
      })();
    };
    window.addEventListener("focus", onFocus);
    return () => {
      live = false;
      window.removeEventListener("focus", onFocus);
    };
  }, [readyNow, scope, candidate]);

  // A remounted page shows the last ready strip of the same candidate while it reads again.
  let shown = data;
  if (
    candidate &&
    kind === "session" &&
    (data.state === "idle" || data.state === "loading" || data.state === "counting") &&
    Date.now() - started.current < 10_000
  ) {
    const last = lastReady.get(candidate);
    if (last && Date.now() - last.at < CACHE_MS) shown = last.data;
  }
  const shownFacts = shown.state === "counting" || shown.state === "ready" ? shown.facts : null;
  return { line: shown, facts: shownFacts };
}
