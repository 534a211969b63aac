// What the backend holds about listed runs: which run ids belong to the candidate, and for each
// run its row in application_runs (documents, projects, the employer's response).
import type { BackendClient } from "../../shell/backendClient";
import type { CandidateScope } from "../../partner/candidateScope";
import type { RunSummary } from "../../engine/bridgeTypes";

export const RESPONSES = [
  ["none", "None"],
  ["rejected", "Rejected"],
  ["screening", "Screening"],
  ["assessment", "Assessment"],
  ["interview", "Interview"],
  ["offer", "Offer"],
] as const;
export type EmployerResponse = (typeof RESPONSES)[number][0];
export const isResponse = (value: unknown): value is EmployerResponse =>
  RESPONSES.some(([response]) => response === value);

export interface ProjectChip {
  id: string;
  name: string;
  url: string | null;
  title: string;
}

export interface RunFacts {
  rowId: string | null;
  outcome: string | null;
  resumeDocumentId: string | null;
  coverLetterDocumentId: string | null;
  projects: ProjectChip[];
  response: EmployerResponse;
  responseAt: string | null;
}

export const DEFAULT_FACTS: RunFacts = {
  rowId: null,
  outcome: null,
  resumeDocumentId: null,
  coverLetterDocumentId: null,
  projects: [],
  response: "none",
  responseAt: null,
};

export const LINK_FAILED =
  "Local history could not be linked to this candidate. Reconnect and refresh to retry.";
export const LINK_INVALID_PAGE = "Local history returned an invalid page. Refresh to retry.";
const LINK_PAGE = 500;
export const FACTS_SLICE = 100;

/** The value under which the backend knows a run, or null. */
export function runKey(run: RunSummary): string | null {
  if (run.cloud_run_id) return run.cloud_run_id;
  if (run.server_run_id) return run.server_run_id;
  return null;
}

// Where the full pages of a candidate's last link read ended (the last id of each), so that the
// next read can ask for all of those pages at once. An early page is used only when the page
// before it really ended at the id it was asked after: each page is then the very query of a
// page-by-page read, so the ids come out the same.
const pageEnds = new Map<string, string[]>();

/** Forgets the remembered page ends (the account signed out). */
export function forgetLinkPages(): void {
  pageEnds.clear();
}

type LinkPage = { data: unknown; error: unknown };

export async function linkedRunIds(
  client: BackendClient,
  scope: CandidateScope,
): Promise<string[]> {
  const page = (after: string | null): Promise<LinkPage> => {
    let query = client
      .from("application_runs")
      .select("id, user_id, run_id")
      .eq("user_id", scope.userId)
      .not("run_id", "is", null)
      .order("id", { ascending: true })
      .limit(LINK_PAGE);
    if (after !== null) query = query.gt("id", after);
    return Promise.resolve(query).then(
      ({ data, error }) => ({ data, error }),
      (error: unknown) => ({ data: null, error }),
    );
  };
  const early = new Map<string, Promise<LinkPage>>();
  for (const end of pageEnds.get(scope.userId) ?? []) early.set(end, page(end));
  const ends: string[] = [];
  const ids: string[] = [];
  const seen = new Set<string>();
  let after: string | null = null;
  for (;;) {
    const answer: LinkPage = await ((after !== null && early.get(after)) || page(after));
    const { data, error } = answer;
    if (error || !Array.isArray(data)) throw new Error(LINK_FAILED);
    if (data.length === 0) break;
    for (const row of data as Array<Record<string, unknown>>) {
      const runId = row.run_id;
      if (
        row.user_id === scope.userId &&
        typeof runId === "string" &&
        runId !== "" &&
        runId === runId.trim()
      ) {
        if (!seen.has(runId)) {
          seen.add(runId);
          ids.push(runId);
        }
      }
    }
    const lastId: unknown = (data.at(-1) as Record<string, unknown>).id;
    if (typeof lastId !== "string" || (after !== null && !(lastId > after)))
      throw new Error(LINK_INVALID_PAGE);
    after = lastId;
    if (data.length < LINK_PAGE) break;
    ends.push(lastId);
  }
  pageEnds.set(scope.userId, ends);
  return ids;
}

const PROJECT_URL = /^https?:\/\/\S+$/i;

export function projectChips(value: unknown): ProjectChip[] {
  if (!Array.isArray(value)) return [];
  const chips: ProjectChip[] = [];
  for (const entry of value) {
    if (!entry || typeof entry !== "object" || Array.isArray(entry)) continue;
    const { id, name, url, score, reasons } = entry as Record<string, unknown>;
    if (typeof id !== "string" || id === "") continue;
    const trimmed = typeof url === "string" ? url.trim() : "";
    const parts: string[] = [];
    if (typeof score === "number" && Number.isFinite(score))
      parts.push(`score ${Math.round(score)}`);
    if (Array.isArray(reasons))
      for (const reason of reasons) if (typeof reason === "string") parts.push(reason);
    chips.push({
      id,
      name: typeof name === "string" && name !== "" ? name : id,
      url: trimmed.length <= 300 && PROJECT_URL.test(trimmed) ? trimmed : null,
      title: parts.join(" · "),
    });
  }
  return chips;
}

const text = (value: unknown): string | null => (typeof value === "string" ? value : null);

function factsOf(row: Record<string, unknown>): RunFacts {
  return {
    rowId: text(row.id),
    outcome: text(row.outcome),
    resumeDocumentId: text(row.resume_document_id),
    coverLetterDocumentId: text(row.cover_letter_document_id),
    projects: projectChips(row.resume_projects),
    response: isResponse(row.response_status) ? row.response_status : "none",
    responseAt: text(row.response_at),
  };
}

/** Facts of up to 100 runs by run_dir; an empty map when none has a key, null when the read failed. */
export async function readRunFacts(
  client: BackendClient,
  scope: CandidateScope,
  runs: readonly RunSummary[],
): Promise<Map<string, RunFacts> | null> {
  const keys = [...new Set(runs.map(runKey).filter((key): key is string => key !== null))];
  if (keys.length === 0) return new Map();
  const { data, error } = await client
    .from("application_runs")
    .select(
      "id, run_id, outcome, resume_document_id, cover_letter_document_id, resume_projects, response_status, response_at",
    )
    .eq("user_id", scope.userId)
    .in("run_id", keys);
  if (error || !Array.isArray(data)) return null;
  const facts = new Map<string, RunFacts>();
  for (const row of data as Array<Record<string, unknown>>) {
    const run = runs.find((r) => runKey(r) === row.run_id);
    if (run && !facts.has(run.run_dir)) facts.set(run.run_dir, factsOf(row));
  }
  return facts;
}

export function sameFacts(a: RunFacts | undefined, b: RunFacts): boolean {
  if (!a) return false;
  return (
    a.rowId === b.rowId &&
    a.outcome === b.outcome &&
    a.resumeDocumentId === b.resumeDocumentId &&
    a.coverLetterDocumentId === b.coverLetterDocumentId &&
    a.response === b.response &&
    a.responseAt === b.responseAt &&
    a.projects.length === b.projects.length &&
    a.projects.every(
      (p, i) =>
        p.id === b.projects[i]!.id &&
        p.name === b.projects[i]!.name &&
        p.url === b.projects[i]!.url &&
        p.title === b.projects[i]!.title,
    )
  );
}

export async function setEmployerResponse(
  client: BackendClient,
  rowId: string,
  status: EmployerResponse,
): Promise<{ status: EmployerResponse; at: string | null }> {
  const { data, error } = await client.rpc("application_run_set_response", {
    p_run: rowId,
    p_status: status,
  });
  if (error) throw error;
  const reply =
    data && typeof data === "object" && !Array.isArray(data)
      ? (data as Record<string, unknown>)
      : {};
  return {
    status: isResponse(reply.response_status) ? reply.response_status : status,
    at: text(reply.response_at),
  };
}
