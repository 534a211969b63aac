// One revision as the history lists it: title, who, when, source and the sections it touched.

import { timeAgo } from "../../board/timeAgo";
import { sectionsTouching, type ProfileSection } from "../profileSections";
import { capitalize, sectionList } from "./revisionLabels";
import { revisionActor, type ProfileRevision } from "./revisionStore";

export interface RevisionView {
  id: string;
  revisionNo: number;
  title: string;
  actor: string;
  when: string | null;
  exact: string;
  source: { label: string; tone: string };
  sections: ProfileSection[];
  isStart: boolean;
  isNoop: boolean;
  createdAt: string | null;
}

const SOURCES: Record<string, [string, string]> = {
  desktop: ["Desktop", "neutral"],
  portal: ["Portal", "neutral"],
  import: ["Import", "import"],
  onboarding: ["Onboarding", "onboarding"],
  restore: ["Restore", "restore"],
  backfill: ["Initial", "initial"],
  provision: ["Provisioned", "neutral"],
  system: ["System", "neutral"],
};

export function sourceOf(source: string): { label: string; tone: string } {
  const known = SOURCES[source];
  return known
    ? { label: known[0], tone: known[1] }
    : { label: capitalize(source), tone: "neutral" };
}

export function revisionTitle(revision: ProfileRevision): string {
  if (revision.revisionNo === 1) return "Starting point";
  const restore = revision.source === "restore";
  if (revision.changedFields.length === 0)
    return restore ? "Restored, nothing changed" : "Saved, nothing changed";
  const sections = sectionsTouching(revision.changedFields);
  if (sections.length === 0) return restore ? "Restored the profile" : "Edited the profile";
  return `${restore ? "Restored" : "Edited"} ${sectionList(sections.map((s) => s.label))}`;
}

export function exactTime(iso: string | null): string {
  const at = iso ? new Date(iso) : null;
  if (!at || Number.isNaN(at.getTime())) return "";
  const day = at.toLocaleDateString(undefined, { month: "short", day: "numeric" });
  const time = at.toLocaleTimeString(undefined, { hour: "numeric", minute: "2-digit" });
  return `${day} at ${time}`;
}

export function revisionView(
  revision: ProfileRevision,
  sessionEmail: string | null,
  now: number = Date.now(),
): RevisionView {
  return {
    id: revision.id,
    revisionNo: revision.revisionNo,
    title: revisionTitle(revision),
    actor: revisionActor(revision, sessionEmail),
    when: timeAgo(revision.createdAt, now),
    exact: exactTime(revision.createdAt),
    source: sourceOf(revision.source),
    sections: revision.revisionNo === 1 ? [] : sectionsTouching(revision.changedFields),
    isStart: revision.revisionNo === 1,
    isNoop: revision.source === "restore" && revision.changedFields.length === 0,
    createdAt: revision.createdAt,
  };
}

const localDay = (d: Date) => `${d.getFullYear()}-${d.getMonth()}-${d.getDate()}`;

/** Consecutive items of one local calendar day, headed "Today", "Yesterday" or the date. */
export function dayGroups<T extends { createdAt: string | null }>(
  items: readonly T[],
  now: Date = new Date(),
): Array<{ heading: string; items: T[] }> {
  const yesterday = new Date(now);
  yesterday.setDate(now.getDate() - 1);
  const groups: Array<{ key: string; heading: string; items: T[] }> = [];
  for (const item of items) {
    const at = item.createdAt ? new Date(item.createdAt) : null;
    const valid = at && !Number.isNaN(at.getTime());
    const key = valid ? localDay(at) : "earlier";
    let heading = "Earlier";
    if (valid) {
      heading =
        key === localDay(now)
          ? "Today"
          : key === localDay(yesterday)
            ? "Yesterday"
            : at.toLocaleDateString(undefined, {
                month: "short",
                day: "numeric",
                ...(at.getFullYear() !== now.getFullYear() && { year: "numeric" }),
              });
    }
    const last = groups[groups.length - 1];
    if (last && last.key === key) last.items.push(item);
    else groups.push({ key, heading, items: [item] });
  }
  return groups.map(({ heading, items: list }) => ({ heading, items: list }));
}
