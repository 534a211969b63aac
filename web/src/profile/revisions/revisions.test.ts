import { describe, expect, it, vi } from "vitest";
import { lastEdits, editedNote } from "./editedNotes";
import { describeChange, diffSnapshots } from "./revisionDiff";
import { restorableSections, restoreFooterNote, revisionDiffs } from "./revisionPlan";
import { NOTHING_RESTORABLE, restoreRevision, revisionActor } from "./revisionStore";
import { dayGroups, revisionTitle } from "./revisionView";
import { revisionOf } from "./testing/revisions";

const role = (id: string, extra: Record<string, unknown> = {}) => ({
  id,
  company: `Co ${id}`,
  title: "Analyst",
  bullets: [{ id: `${id}-1`, text: "one" }],
  ...extra,
});

const rev = revisionOf;

const summaryOf = (
  before: Record<string, unknown>,
  after: Record<string, unknown>,
  section: string,
) => diffSnapshots(before, after).find((d) => d.section === section)?.summary;

describe("what changed between snapshots", () => {
  it.each([
    [
      "reordered roles",
      { work_experience: [role("a"), role("b")] },
      { work_experience: [role("b"), role("a")] },
      "work_experience",
      "Reordered",
    ],
    [
      "one bullet edited, role not counted as updated",
      { work_experience: [role("a")] },
      { work_experience: [role("a", { bullets: [{ id: "a-1", text: "two" }] })] },
      "work_experience",
      "1 bullet edited",
    ],
    [
      "a role added and one updated",
      { work_experience: [role("a")] },
      { work_experience: [role("a", { title: "Lead" }), role("b")] },
      "work_experience",
      "1 role added, 1 role updated",
    ],
    [
      "relatives answer cleared",
      { relatives_employed_at: [] },
      { relatives_employed_at: null },
      "screening",
      "Cleared the relatives or friends answer",
    ],
    [
      "one relative employer removed",
      { relatives_employed_at: ["Acme", "Globex"] },
      { relatives_employed_at: ["acme"] },
      "screening",
      "1 employer with a relative or friend removed",
    ],
    [
      "plain columns by kind",
      { phone: "1", email: "a@b.co", current_city: null },
      { phone: "2", email: "", current_city: "Austin" },
      "contact",
      "Changed phone, added city, removed email",
    ],
    [
      "skill groups",
      { skill_groups: [{ label: "A", items: ["x"] }] },
      {
        skill_groups: [
          { label: "a", items: ["x", "y"] },
          { label: "B", items: ["z"] },
        ],
      },
      "skills",
      "1 skill group added, 1 skill group updated",
    ],
    [
      "location picks as labels",
      { target_locations: [] },
      { target_locations: [{ type: "state", state: "TX", label: "Texas" }] },
      "preferences",
      "1 location added",
    ],
  ])("%s", (_name, before, after, section, summary) => {
    expect(summaryOf(before, after, section)).toBe(summary);
  });

  it("leaves out unchanged sections and the documents section, and starts from an initial snapshot", () => {
    expect(diffSnapshots({ phone: " 1 " }, { phone: "1" })).toEqual([]);
    expect(diffSnapshots(null, { phone: "1", skills: [] })).toEqual([
      { section: "contact", summary: "Initial snapshot", changes: [] },
    ]);
  });
});

describe("revisions as listed", () => {
  it.each([
    [rev(1, {}, []), "Starting point"],
    [rev(2, {}, [], { source: "restore" }), "Restored, nothing changed"],
    [rev(2, {}, []), "Saved, nothing changed"],
    [rev(2, {}, ["unknown_column"]), "Edited the profile"],
    [rev(2, {}, ["phone", "skills"]), "Edited Contact and Skills"],
    [
      rev(2, {}, ["first_name", "phone", "linkedin_url", "skills"], { source: "restore" }),
      "Restored Identity, Contact, Links and 1 more",
    ],
  ])("%#: %s", (revision, title) => expect(revisionTitle(revision)).toBe(title));

  it("names the actor", () => {
    expect(revisionActor({ actorEmail: "ME@x.co", actorKind: "user" }, "me@x.co")).toBe("You");
    expect(revisionActor({ actorEmail: null, actorKind: "system" }, "me@x.co")).toBe("system");
    expect(revisionActor({ actorEmail: "op@x.co", actorKind: "operator" }, "me@x.co")).toBe(
      "op@x.co",
    );
  });

  it("groups consecutive items by local day", () => {
    const now = new Date(2026, 5, 15, 12);
    const items = [
      { createdAt: new Date(2026, 5, 15, 9).toISOString() },
      { createdAt: new Date(2026, 5, 14, 9).toISOString() },
      { createdAt: new Date(2026, 5, 14, 8).toISOString() },
      { createdAt: "garbage" },
    ];
    expect(dayGroups(items, now).map((g) => [g.heading, g.items.length])).toEqual([
      ["Today", 1],
      ["Yesterday", 2],
      ["Earlier", 1],
    ]);
  });

  it("notes the newest edit of a group of sections, never revision 1", () => {
    const edits = lastEdits(
      [rev(3, {}, ["skills"]), rev(2, {}, ["phone"]), rev(1, {}, ["email"])],
      "me@x.co",
    );
    expect(editedNote(edits, ["identity", "contact"])).toBe("Edited just now by You");
    expect(edits.has("identity")).toBe(false);
  });
});

describe("restore plans", () => {
  const revisions = [
    rev(3, { phone: "3", skills: ["a"] }, ["phone"]),
    rev(2, { phone: "2", skills: ["a"] }, ["phone"]),
    rev(1, { phone: "1", skills: [] }, []),
  ];

  it("offers only sections that differ from now; the newest restores nothing", () => {
    expect(restorableSections(revisions, 0)).toEqual([]);
    expect(restoreFooterNote(true, [])).toBe("This is the current profile.");
    expect(restorableSections(revisions, 2)).toEqual(["contact", "skills"]);
    expect(restoreFooterNote(false, ["contact", "skills"])).toBe(
      "Restoring changes Contact and Skills.",
    );
  });

  it("diffs what a revision changed against the next older one, limited to its fields", () => {
    expect(revisionDiffs(revisions, 1, "changed").map((d) => d.summary)).toEqual(["Changed phone"]);
    expect(revisionDiffs(revisions, 2, "changed")[0]!.summary).toBe("Initial snapshot");
    const compare = revisionDiffs(revisions, 2, "compare");
    expect(compare.map((d) => d.section)).toEqual(["contact", "skills"]);
    // From that revision to now: was is the revision's phone, now is today's; the skill came
    // after it, so it was added, said once.
    expect(describeChange(compare[0]!.changes[0]!)).toMatchObject({ was: "1", now: "3" });
    expect(describeChange(compare[1]!.changes[0]!)).toMatchObject({
      label: "Skills",
      tag: null,
      detail: "added a",
    });
  });

  it("restores only restorable sections, or all without a selection", async () => {
    const rpc = vi.fn().mockResolvedValue({ error: null });
    const client = { rpc } as never;
    const scope = { userId: "u1", enforcedBy: "session" as const };
    await expect(restoreRevision(client, scope, "r1", ["documents"])).rejects.toThrow(
      NOTHING_RESTORABLE,
    );
    expect(rpc).not.toHaveBeenCalled();
    await restoreRevision(client, scope, "r1", ["documents", "skills"]);
    await restoreRevision(client, scope, "r1");
    expect(rpc.mock.calls.map((c) => c[1].p_sections)).toEqual([["skills"], null]);
  });
});
