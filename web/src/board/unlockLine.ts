// The unlock strip's one line: how many application sites the profile already opens, and the
// next thing to add, ranked by how many matches it would open up.

import { atsLabel } from "../ats/atsKinds";
import {
  BASELINE_REQUIREMENTS,
  isSupportedSystem,
  joinWords,
  missingRequirements,
  systemRequirements,
  type MissingItem,
  type ProfileFacts,
  type SupportedSystem,
} from "./profileFacts";

export interface SupplyRow {
  ats: string;
  auto: boolean;
  n: number;
}

export interface ListedSystem {
  system: SupportedSystem;
  count: number;
  missing: MissingItem[];
  unlocked: boolean;
}

export type NextStep =
  | { kind: "ready"; missing: MissingItem[] }
  | { kind: "system"; system: SupportedSystem; count: number; missing: MissingItem[] };

export interface UnlockModel {
  ready: boolean;
  systems: ListedSystem[];
  next: NextStep | null;
  unlockedCount: number;
  listedCount: number;
}

export type UnlockTarget =
  | { kind: "inbox" }
  | { kind: "documents" }
  | { kind: "editor"; editor: "experience" | "personal" | "education" };

export interface UnlockLine {
  text: string;
  action: { label: string; target: UnlockTarget };
}

function supplyCounts(supply: readonly SupplyRow[]): Map<SupportedSystem, number> {
  const counts = new Map<SupportedSystem, number>();
  for (const row of supply) {
    const n = Math.floor(Number(row.n));
    if (!(n > 0) || !Number.isFinite(n)) continue;
    if (typeof row.ats !== "string" || row.ats === "" || row.ats === "custom") continue;
    // Only automatic supply counts, and only supported systems can be unlocked.
    if (!isSupportedSystem(row.ats) || row.auto !== true) continue;
    counts.set(row.ats, (counts.get(row.ats) ?? 0) + n);
  }
  return counts;
}

export function unlockModel(facts: ProfileFacts, supply: readonly SupplyRow[]): UnlockModel {
  const baseline = missingRequirements(facts, BASELINE_REQUIREMENTS);
  const ready = baseline.length === 0;
  const systems: ListedSystem[] = [...supplyCounts(supply)].map(([system, count]) => {
    const missing = missingRequirements(facts, systemRequirements(system));
    return { system, count, missing, unlocked: ready && missing.length === 0 };
  });
  systems.sort((a, b) => b.count - a.count || a.system.localeCompare(b.system));
  let next: NextStep | null;
  if (!ready) next = { kind: "ready", missing: baseline };
  else {
    const locked = systems
      .filter((s) => !s.unlocked)
      .sort(
        (a, b) =>
          b.count - a.count ||
          a.missing.length - b.missing.length ||
          a.system.localeCompare(b.system),
      )[0];
    next = locked
      ? { kind: "system", system: locked.system, count: locked.count, missing: locked.missing }
      : null;
  }
  return {
    ready,
    systems,
    next,
    unlockedCount: systems.filter((s) => s.unlocked).length,
    listedCount: systems.length,
  };
}

interface Ask {
  text: string;
  label: string;
  target: UnlockTarget;
}

const GAP_WORDS = {
  company: "a company name",
  title: "a job title",
  dates: "dates",
  bullet: "one bullet",
};
const ADDRESS_WORDS = [
  ["street", "street address"],
  ["city", "city"],
  ["postal_code", "ZIP"],
] as const;

function targetKey(target: UnlockTarget): string {
  return target.kind === "editor" ? `editor:${target.editor}` : target.kind;
}

/** The requests a list of missing items turns into, grouped by where they are answered. */
export function asksFor(missing: readonly MissingItem[]): Ask[] {
  const groups = new Map<string, { target: UnlockTarget; phrases: Map<string, number> }>();
  let inbox: MissingItem | null = null;
  let addressDone = false;
  let resumeDone = false;
  const add = (target: UnlockTarget, phrase: string) => {
    const key = targetKey(target);
    let group = groups.get(key);
    if (!group) groups.set(key, (group = { target, phrases: new Map() }));
    group.phrases.set(phrase, (group.phrases.get(phrase) ?? 0) + 1);
  };
  for (const item of missing) {
    switch (item.requirement) {
      case "work_history": {
        const gaps = item.gaps ?? [];
        const phrase =
          gaps.length === 0
            ? "a job in your work history"
            : `${joinWords(gaps.map((g) => GAP_WORDS[g]))} for ${item.detail ? `your ${item.detail} job` : "a job with no company"}`;
        add({ kind: "editor", editor: "experience" }, phrase);
        break;
      }
      case "resume":
        if (!resumeDone) add({ kind: "documents" }, "your resume");
        resumeDone = true;
        break;
      case "name":
        add({ kind: "editor", editor: "personal" }, "your first and last name");
        break;
      case "email":
        add({ kind: "editor", editor: "personal" }, "your email");
        break;
      case "phone":
        add({ kind: "editor", editor: "personal" }, "a phone number");
        break;
      case "education_row":
        add({ kind: "editor", editor: "education" }, "your school and degree");
        break;
      case "street":
      case "city":
      case "postal_code": {
        if (addressDone) break;
        addressDone = true;
        const wanted = new Set(missing.map((m) => m.requirement));
        const words = ADDRESS_WORDS.filter(([r]) => wanted.has(r)).map(([, w]) => w);
        add({ kind: "editor", editor: "personal" }, `your ${joinWords(words)}`);
        break;
      }
      case "inbox":
        inbox ??= item;
        break;
      default:
        console.warn("[unlock strip] no words for requirement:", (item as MissingItem).requirement);
    }
  }
  const asks: Ask[] = [...groups.values()].map(({ target, phrases }) => {
    const list = [...phrases.keys()];
    const lines = [...phrases.values()].reduce((a, b) => a + b, 0);
    const text =
      list.length > 2
        ? `${list.slice(0, 2).join(", ")} and ${list.length - 2} more`
        : joinWords(list);
    return { text: `add ${text}`, label: lines === 1 ? "Add this" : "Add these", target };
  });
  if (inbox) {
    asks.push(
      inbox.reconnect
        ? { text: "reconnect your inbox", label: "Reconnect inbox", target: { kind: "inbox" } }
        : { text: "connect your inbox", label: "Connect inbox", target: { kind: "inbox" } },
    );
  }
  return asks;
}

const capitalised = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

export function unlockLine(model: UnlockModel): UnlockLine | null {
  if (!model.next) return null;
  const asks = asksFor(model.next.missing);
  const first = asks[0];
  if (!first) return null;
  const prefix =
    model.listedCount > 0
      ? `${model.unlockedCount} of ${model.listedCount} ${model.listedCount === 1 ? "application site" : "application sites"} unlocked. `
      : "";
  const several = asks.length > 1;
  const action = { label: first.label, target: first.target };
  if (model.next.kind === "ready") {
    return { text: `${prefix}To start applying, ${several ? "first " : ""}${first.text}.`, action };
  }
  const { system, count } = model.next;
  const ask = several ? `First, ${first.text}` : capitalised(first.text);
  return {
    text: `${prefix}Next: ${atsLabel(system)} (${count.toLocaleString("en-US")} ${count === 1 ? "match" : "matches"}). ${ask}.`,
    action,
  };
}
