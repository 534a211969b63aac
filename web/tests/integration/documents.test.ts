// Uploads against the local backend: nothing half-uploaded stays behind when the registration
// fails, and a real DOCX resume is read into the empty sections of a profile.
import { File as NodeFile } from "node:buffer";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { uploadDocument, DOCUMENT_BUCKET } from "../../src/documents/documentStore";
import { readProfileRow } from "../../src/profile/readProfileRow";
import type { BackendClient } from "../../src/shell/backendClient";
import { useLocalBackend } from "./localBackend";

const { available, signedIn, backendUrl } = useLocalBackend();
// The test DOM's File is not something Node's fetch can send; the web view's is.
const fileOf = (bytes: Uint8Array, name: string, type: string) =>
  new NodeFile([bytes], name, { type }) as unknown as File;
const DOCX = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

async function objectsOf(client: BackendClient, userId: string): Promise<string[]> {
  const { data: folders } = await client.storage.from(DOCUMENT_BUCKET).list(userId);
  const names: string[] = [];
  for (const folder of folders ?? []) {
    const { data } = await client.storage.from(DOCUMENT_BUCKET).list(`${userId}/${folder.name}`);
    names.push(...(data ?? []).map((f) => `${folder.name}/${f.name}`));
  }
  return names;
}

describe.runIf(available)("uploads", () => {
  it("removes the stored file when the registration fails", async () => {
    const { client, userId } = await signedIn("jordan.lee@pelbrook.test");
    const before = await objectsOf(client, userId);
    await fetch(`${backendUrl()}/__test/faults`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ path: "/rest/v1/rpc/document_register", status: 500, times: 1 }),
    });
    const file = fileOf(new Uint8Array([37, 80, 68, 70]), "half.pdf", "application/pdf");
    await expect(
      uploadDocument(client, { userId, enforcedBy: "session" }, file, "cover_letter"),
    ).rejects.toBeTruthy();
    expect(await objectsOf(client, userId)).toEqual(before);
  });

  it("reads a DOCX resume into an operator's candidate with an empty profile", async () => {
    const { client } = await signedIn("sam.rivera@northwind.test");
    const { data } = await client
      .from("candidate_profiles")
      .select("user_id")
      .eq("first_name", "Hannah")
      .single();
    const scope = { userId: (data as { user_id: string }).user_id, enforcedBy: "filter" as const };
    const bytes = readFileSync(resolve("../testkit/fixtures/resume.docx"));
    const file = fileOf(bytes, "riley/../resume\u0007.docx", DOCX);
    const { document, imported } = await uploadDocument(client, scope, file, "resume");
    expect(document.filename).toBe("riley..resume.docx");
    expect(imported).toEqual({
      parsed: true,
      filled: ["education", "work_experience", "skill_groups", "professional_summary"],
      fillError: null,
    });
    const row = await readProfileRow(client, scope);
    expect(row.work_experience.map((r) => r.company)).toEqual([
      "Harbor Logistics",
      "Cascade Supply",
    ]);
    expect(row.skills).toContain("Tableau");
  });
});
