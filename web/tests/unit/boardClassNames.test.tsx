// Every class the board's cards, strip and location picker draw has a rule in the style sheet.
import { render } from "@testing-library/react";
import { Router } from "wouter";
import { memoryLocation } from "wouter/memory-location";
import { afterEach, expect, it, vi } from "vitest";
import { JobCard } from "../../src/board/JobCard";
import type { JobCardModel } from "../../src/board/jobCardModel";
import { LocationPicker } from "../../src/board/LocationPicker";
import { profileFacts } from "../../src/board/profileFacts";
import { UnlockStrip } from "../../src/board/UnlockStrip";
import { installFakeHost, type FakeHost } from "../../src/host/testing/hostFake";
import { classesWithoutRule, collectClassNames } from "./styleSheet";

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

const job = (applyMode: JobCardModel["applyMode"]): JobCardModel => ({
  jobId: `j-${applyMode}`,
  title: "Data Analyst",
  company: "Acme",
  location: "Austin, TX",
  remoteType: "Hybrid",
  score: 88,
  tags: ["Your #1 role · Data Analyst"],
  url: "https://boards.greenhouse.io/acme/jobs/1",
  applyMode,
  logoUrl: null,
  postedAgo: "2 days ago",
});

it("every class of the board's parts has a rule", () => {
  host = installFakeHost();
  const noop = vi.fn();
  const facts = profileFacts({ first_name: "A" }, false, null);
  render(
    <Router hook={memoryLocation({ path: "/" }).hook}>
      <UnlockStrip
        scope={{ userId: "u1", enforcedBy: "session" }}
        ready
        data={{ state: "ready", facts, supply: { rows: [], timedOut: false }, supplyKnown: true }}
      />
      {(["auto", "manual"] as const).map((mode, i) => (
        <JobCard
          key={mode}
          job={job(mode)}
          queued={i === 0}
          queueDisabled={false}
          passed={i === 1}
          onOpenDetail={noop}
          onQueue={noop}
          onPass={noop}
          limitedUntil={i === 0 ? "2026-05-01" : null}
          queuedOverride={false}
          lockNote="Needs your address to apply"
          triedNote="Tried once: Crashed"
          triedDetail="Last run"
        />
      ))}
      <LocationPicker
        picks={[{ type: "place", placeId: 1, label: "Austin, TX", radiusMi: 50 }]}
        onChange={noop}
        home={null}
        saved={[{ type: "state", state: "TX", label: "Texas" }]}
      />
    </Router>,
  );
  expect(document.querySelector(".unlock-strip-text")).not.toBeNull();
  expect(classesWithoutRule(collectClassNames())).toEqual([]);
});
