// What changed between two profile snapshots, section by section, in words.

import { cleanPicks, pickText } from "../../board/boardFilters";
import { PROFILE_SECTIONS, type SectionKey } from "../profileSections";
import {
  andList,
  capitalize,
  count,
  ENTRY_LISTS,
  fieldLabel,
  LIST_ANSWERS,
  LIST_NOUNS,
} from "./revisionLabels";

export type ChangeKind = "added" | "removed" | "changed";

export interface FieldChange {
  column: string;
  kind: ChangeKind;
  before: unknown;
  after: unknown;
  detail: string | null;
  /** The entry a change of an entry list is about. */
  entry?: string;
}

export interface SectionDiff {
  section: SectionKey;
  summary: string;
  changes: FieldChange[];
}

type Snapshot = Record<string, unknown>;
type Rec = Record<string, unknown>;

const isRecord = (v: unknown): v is Rec => v !== null && typeof v === "object" && !Array.isArray(v);
const str = (v: unknown) => (typeof v === "string" ? v.trim() : "");

/** Texts trimmed, empty as null; missing as null. */
function normal(value: unknown): unknown {
  if (value === undefined || value === null) return null;
  if (typeof value === "string") return value.trim() === "" ? null : value.trim();
  if (Array.isArray(value)) return value.map(normal).filter((v) => v !== null);
  return value;
}

const same = (a: unknown, b: unknown) => JSON.stringify(normal(a)) === JSON.stringify(normal(b));

function hasValue(value: unknown): boolean {
  if (value === null || value === undefined) return false;
  if (typeof value === "string") return value.trim() !== "";
  if (Array.isArray(value)) return value.length > 0;
  if (isRecord(value)) return Object.keys(value).length > 0;
  return true;
}

export function entryTitle(entry: Rec): string {
  const t = str(entry.title);
  const c = str(entry.company);
  const d = str(entry.degree);
  const i = str(entry.institution);
  const n = str(entry.name);
  if (t && c) return `${t} at ${c}`;
  if (d && i) return `${d} at ${i}`;
  if (n && c) return `${n} at ${c}`;
  return t || c || d || i || n || "entry";
}

interface ColumnDiff {
  changes: FieldChange[];
  /** Summary parts of lists and entries; plain columns are summarised by their labels. */
  parts: string[];
  plain: boolean;
}

function bulletMap(value: unknown): Map<string, string> {
  const map = new Map<string, string>();
  (Array.isArray(value) ? value : []).forEach((b, index) => {
    if (typeof b === "string") map.set(`b${index}`, b.trim());
    else if (isRecord(b)) map.set(str(b.id) || `b${index}`, str(b.text));
  });
  return map;
}

function bulletEdits(before: unknown, after: unknown): number {
  const a = bulletMap(before);
  const b = bulletMap(after);
  let edits = 0;
  for (const [id, text] of b) if (!a.has(id) || a.get(id) !== text) edits += 1;
  for (const id of a.keys()) if (!b.has(id)) edits += 1;
  return edits;
}

function entriesById(value: unknown): Map<string, Rec> {
  const map = new Map<string, Rec>();
  for (const e of Array.isArray(value) ? value : []) {
    if (isRecord(e) && typeof e.id === "string" && !map.has(e.id)) map.set(e.id, e);
  }
  return map;
}

function diffEntries(column: string, before: unknown, after: unknown): ColumnDiff {
  const { noun, bullets } = ENTRY_LISTS[column]!;
  const a = entriesById(before);
  const b = entriesById(after);
  const changes: FieldChange[] = [];
  let added = 0;
  let removed = 0;
  let updated = 0;
  let edited = 0;
  for (const [id, entry] of b) {
    const old = a.get(id);
    if (!old) {
      added += 1;
      changes.push({
        column,
        kind: "added",
        before: null,
        after: entry,
        detail: entryTitle(entry),
        entry: entryTitle(entry),
      });
      continue;
    }
    const skip = new Set(["id", "sort_order", ...(bullets ? ["bullets"] : [])]);
    const fields = [...new Set([...Object.keys(old), ...Object.keys(entry)])].filter(
      (k) => !skip.has(k) && !same(old[k], entry[k]),
    );
    const bulletCount = bullets ? bulletEdits(old.bullets, entry.bullets) : 0;
    if (fields.length === 0 && bulletCount === 0) continue;
    if (fields.length > 0) updated += 1;
    edited += bulletCount;
    const detail = [
      fields.length > 0 ? `${andList(fields.map((f) => f.replace(/_/g, " ")))} changed` : "",
      bulletCount > 0 ? count(bulletCount, ["bullet edited", "bullets edited"]) : "",
    ]
      .filter(Boolean)
      .join("; ");
    changes.push({
      column,
      kind: "changed",
      before: old,
      after: entry,
      detail,
      entry: entryTitle(entry),
    });
  }
  for (const [id, entry] of a) {
    if (b.has(id)) continue;
    removed += 1;
    changes.push({
      column,
      kind: "removed",
      before: entry,
      after: null,
      detail: entryTitle(entry),
      entry: entryTitle(entry),
    });
  }
  const parts: string[] = [];
  if (added) parts.push(`${count(added, noun)} added`);
  if (removed) parts.push(`${count(removed, noun)} removed`);
  if (updated) parts.push(`${count(updated, noun)} updated`);
  if (edited) parts.push(count(edited, ["bullet edited", "bullets edited"]));
  if (changes.length === 0) {
    const order = (v: unknown) => (Array.isArray(v) ? v : []).filter(isRecord).map((e) => e.id);
    const ao = order(before);
    const bo = order(after);
    if (ao.length === a.size && bo.length === b.size && JSON.stringify(ao) !== JSON.stringify(bo)) {
      return {
        changes: [{ column, kind: "changed", before, after, detail: "reordered" }],
        parts: ["reordered"],
        plain: false,
      };
    }
  }
  return { changes, parts, plain: false };
}

/** Trimmed non-empty texts, unique ignoring case, the first written form kept. */
function itemsOf(value: unknown): Map<string, string> {
  const map = new Map<string, string>();
  for (const v of Array.isArray(value) ? value : []) {
    const t = str(v);
    if (t && !map.has(t.toLowerCase())) map.set(t.toLowerCase(), t);
  }
  return map;
}

function diffList(
  column: string,
  before: unknown,
  after: unknown,
  noun: [string, string],
): ColumnDiff {
  const a = itemsOf(before);
  const b = itemsOf(after);
  const added = [...b].filter(([k]) => !a.has(k)).map(([, v]) => v);
  const removed = [...a].filter(([k]) => !b.has(k)).map(([, v]) => v);
  if (added.length === 0 && removed.length === 0) {
    const answer = LIST_ANSWERS[column];
    const wasList = Array.isArray(before);
    const isList = Array.isArray(after);
    if (answer && wasList !== isList) {
      return isList
        ? {
            changes: [{ column, kind: "added", before, after, detail: "answered none" }],
            parts: [answer.answered],
            plain: false,
          }
        : {
            changes: [{ column, kind: "removed", before, after, detail: "answer cleared" }],
            parts: [answer.cleared],
            plain: false,
          };
    }
    return { changes: [], parts: [], plain: false };
  }
  const detail = [
    added.length ? `added ${added.join(", ")}` : "",
    removed.length ? `removed ${removed.join(", ")}` : "",
  ]
    .filter(Boolean)
    .join(", ");
  const kind: ChangeKind =
    added.length && removed.length ? "changed" : added.length ? "added" : "removed";
  const parts: string[] = [];
  if (added.length) parts.push(`${count(added.length, noun)} added`);
  if (removed.length) parts.push(`${count(removed.length, noun)} removed`);
  return { changes: [{ column, kind, before, after, detail }], parts, plain: false };
}

function groupsOf(value: unknown): Map<string, { label: string; items: Map<string, string> }> {
  const map = new Map<string, { label: string; items: Map<string, string> }>();
  for (const g of Array.isArray(value) ? value : []) {
    if (!isRecord(g)) continue;
    const label = str(g.label);
    if (!label || map.has(label.toLowerCase())) continue;
    map.set(label.toLowerCase(), { label, items: itemsOf(g.items) });
  }
  return map;
}

function diffSkillGroups(column: string, before: unknown, after: unknown): ColumnDiff {
  const a = groupsOf(before);
  const b = groupsOf(after);
  const changes: FieldChange[] = [];
  let added = 0;
  let removed = 0;
  let updated = 0;
  for (const [key, group] of b) {
    const old = a.get(key);
    const items = [...group.items.values()];
    if (!old) {
      added += 1;
      changes.push({
        column,
        kind: "added",
        before: null,
        after: group.label,
        detail: `${group.label}: added ${items.join(", ")}`,
      });
      continue;
    }
    const plus = [...group.items].filter(([k]) => !old.items.has(k)).map(([, v]) => v);
    const minus = [...old.items].filter(([k]) => !group.items.has(k)).map(([, v]) => v);
    if (plus.length === 0 && minus.length === 0) continue;
    updated += 1;
    const detail = [
      plus.length ? `added ${plus.join(", ")}` : "",
      minus.length ? `removed ${minus.join(", ")}` : "",
    ]
      .filter(Boolean)
      .join(", ");
    changes.push({
      column,
      kind: "changed",
      before: old.label,
      after: group.label,
      detail: `${group.label}: ${detail}`,
    });
  }
  for (const [key, group] of a) {
    if (b.has(key)) continue;
    removed += 1;
    changes.push({
      column,
      kind: "removed",
      before: group.label,
      after: null,
      detail: `${group.label}: removed group`,
    });
  }
  const nouns: [string, string] = ["skill group", "skill groups"];
  const parts: string[] = [];
  if (added) parts.push(`${count(added, nouns)} added`);
  if (removed) parts.push(`${count(removed, nouns)} removed`);
  if (updated) parts.push(`${count(updated, nouns)} updated`);
  return { changes, parts, plain: false };
}

function diffPlain(column: string, before: unknown, after: unknown): ColumnDiff {
  const a = normal(before);
  const b = normal(after);
  if (a === null && b === null) return { changes: [], parts: [], plain: true };
  if (JSON.stringify(a) === JSON.stringify(b)) return { changes: [], parts: [], plain: true };
  const kind: ChangeKind = a === null ? "added" : b === null ? "removed" : "changed";
  return { changes: [{ column, kind, before: a, after: b, detail: null }], parts: [], plain: true };
}

function diffColumn(column: string, before: unknown, after: unknown): ColumnDiff {
  if (ENTRY_LISTS[column]) return diffEntries(column, before, after);
  if (column === "skill_groups") return diffSkillGroups(column, before, after);
  if (column === "target_locations") {
    const labels = (v: unknown) =>
      v === null || v === undefined ? v : cleanPicks(v).map(pickText);
    return diffList(column, labels(before), labels(after), LIST_NOUNS.target_locations!);
  }
  if (LIST_NOUNS[column]) return diffList(column, before, after, LIST_NOUNS[column]!);
  return diffPlain(column, before, after);
}

export function diffSnapshots(before: Snapshot | null, after: Snapshot): SectionDiff[] {
  const result: SectionDiff[] = [];
  for (const section of PROFILE_SECTIONS) {
    if (section.columns.length === 0) continue;
    if (!before) {
      if (section.columns.some((c) => hasValue(after[c]))) {
        result.push({ section: section.key, summary: "Initial snapshot", changes: [] });
      }
      continue;
    }
    const changes: FieldChange[] = [];
    const parts: string[] = [];
    const plainByKind: Record<ChangeKind, string[]> = { changed: [], added: [], removed: [] };
    for (const column of section.columns) {
      const diff = diffColumn(column, before[column], after[column]);
      changes.push(...diff.changes);
      parts.push(...diff.parts);
      if (diff.plain) for (const c of diff.changes) plainByKind[c.kind].push(fieldLabel(column));
    }
    if (changes.length === 0) continue;
    const summary = [
      plainByKind.changed.length ? `changed ${andList(plainByKind.changed)}` : "",
      plainByKind.added.length ? `added ${andList(plainByKind.added)}` : "",
      plainByKind.removed.length ? `removed ${andList(plainByKind.removed)}` : "",
      ...parts,
    ]
      .filter(Boolean)
      .join(", ");
    result.push({ section: section.key, summary: capitalize(summary), changes });
  }
  return result;
}

/** A snapshot limited to some columns. */
export function pickColumns(snapshot: Snapshot, columns: readonly string[]): Snapshot {
  const out: Snapshot = {};
  for (const c of columns) if (c in snapshot) out[c] = snapshot[c];
  return out;
}

export interface ChangeLine {
  label: string;
  tag: "added" | "removed" | null;
  detail: string | null;
  was?: string;
  now?: string;
}

function shown(value: unknown): string {
  if (value === null || value === undefined || value === "") return "none";
  if (value === true) return "Yes";
  if (value === false) return "No";
  if (typeof value === "number") return String(value);
  if (typeof value === "string") return value;
  return JSON.stringify(value);
}

export function describeChange(change: FieldChange): ChangeLine {
  // A detail that starts with the kind ("added Python") already says it: no second tag.
  const said = change.detail !== null && change.detail.startsWith(`${change.kind} `);
  const tag = change.kind === "changed" || said ? null : change.kind;
  if (change.entry !== undefined || ENTRY_LISTS[change.column]) {
    return {
      label: change.entry ?? capitalize(fieldLabel(change.column)),
      tag,
      detail: change.detail,
    };
  }
  if (change.detail !== null) {
    return { label: capitalize(fieldLabel(change.column)), tag, detail: change.detail };
  }
  return {
    label: capitalize(fieldLabel(change.column)),
    tag,
    detail: null,
    was: shown(change.before),
    now: shown(change.after),
  };
}
