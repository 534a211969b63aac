// A cloud server in memory for unit tests: manifest pages by query and artifact bytes by path.
import { createHash } from "node:crypto";
import type { CloudManifest, ManifestArtifact } from "../cloudManifest";

export const IDS = {
  operator: "11111111-1111-4111-8111-111111111111",
  candidate: "22222222-2222-4222-8222-222222222222",
  batch: "33333333-3333-4333-8333-333333333333",
  run: "44444444-4444-4444-8444-444444444444",
};
export const ORIGIN = "http://127.0.0.1:9";

export const digest = (bytes: Uint8Array) => createHash("sha256").update(bytes).digest("hex");

export function fileEntry(
  path: string,
  text: string,
): { entry: ManifestArtifact; bytes: Uint8Array } {
  const bytes = new TextEncoder().encode(text);
  return { entry: { path, sha256: digest(bytes), size: bytes.length }, bytes };
}

export function page(
  artifacts: ManifestArtifact[],
  extra: Partial<CloudManifest> = {},
  run = IDS.run,
): CloudManifest {
  return {
    schema: 1,
    owner: IDS.operator,
    candidate_user_id: IDS.candidate,
    batch_id: IDS.batch,
    run_id: run,
    revision: `rev-${artifacts.map((a) => a.path).join(",")}`,
    status: "finished",
    stage: "completed",
    artifacts,
    screenshots: { next_after: "" },
    steps: {
      next_after: "",
      first_sequence: 1,
      last_sequence: 3,
      legacy_numbering: false,
      needs_repair: false,
    },
    ...extra,
  };
}

export interface FakeCloud {
  fetch: typeof fetch;
  requests: string[];
  /** Manifest pages by their query's paging part ("" for the first page). */
  pages: Map<string, CloudManifest>;
  /** Artifact bytes by path; `serve` may replace what is sent. */
  files: Map<string, Uint8Array>;
  serve?: (path: string, bytes: Uint8Array) => Response | Uint8Array;
  /** Runs before a manifest reply, so a test can act while a pass is under way. */
  beforeManifest?: () => Promise<void> | void;
}

export function fakeCloud(): FakeCloud {
  const cloud: FakeCloud = {
    requests: [],
    pages: new Map(),
    files: new Map(),
    fetch: (async (input: RequestInfo | URL) => {
      const url = new URL(String(input));
      cloud.requests.push(`${url.pathname}${url.search}`);
      if (url.pathname.endsWith("/manifest")) {
        await cloud.beforeManifest?.();
        const pagingKey =
          url.searchParams.get("screenshots_after") !== null
            ? `shots:${url.searchParams.get("screenshots_after")}`
            : url.searchParams.get("steps_after") !== null
              ? `steps:${url.searchParams.get("steps_after")}`
              : "";
        const found = cloud.pages.get(pagingKey);
        return found
          ? Response.json(found)
          : Response.json({ error: "no such page" }, { status: 404 });
      }
      const path = url.searchParams.get("path") ?? "";
      const bytes = cloud.files.get(path);
      if (!bytes) return Response.json({ error: "missing" }, { status: 404 });
      const served = cloud.serve ? cloud.serve(path, bytes) : bytes;
      return served instanceof Response ? served : new Response(served as Uint8Array<ArrayBuffer>);
    }) as typeof fetch,
  };
  return cloud;
}
