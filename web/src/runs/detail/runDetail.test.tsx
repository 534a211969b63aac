import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "../../host/testing/hostFake";
import { settingsKeys } from "../../shell/settingsKeys";
import type { CloudJob } from "../cloud/cloudTypes";
import { CloudRunAssets, STEPS_UNVERIFIED } from "./CloudRunAssets";
import { RunDocuments } from "./RunDocuments";
import { blobTypeFor } from "./useDocumentAddress";
import { RunDetailDrawer } from "./RunDetailDrawer";
import { newLane } from "../../engine/laneTypes";
import { documentStages } from "./documentStages";
import { savedCloudFiles, screenshotLabel, stepEventLabel } from "./cloudRunFiles";

vi.mock("../../shell/backendClient", () => ({
  backendClient: { auth: { getSession: vi.fn(), refreshSession: vi.fn() } },
}));

let host: FakeHost;

describe("cloud run files", () => {
  it("names screenshots by number and label, the final one apart, and orders chunks newest first", () => {
    expect(screenshotLabel("screenshots/004_filled_the_form.png")).toBe("004 filled the form");
    expect(screenshotLabel("screenshots/failure-final.png")).toBe("Final failure screenshot");
    const file = (path: string) => ({ hash: "h", path: `/d/${path}` });
    const saved = savedCloudFiles({
      stepHistory: null,
      revision: "",
      statePath: "",
      stage: null,
      status: null,
      synced_at: "",
      files: {
        "screenshots/001_open.png": file("s1"),
        "screenshots/x.png": file("bad"),
        "cloud-steps/0000000001.json": file("c1"),
        "cloud-steps/0000000003.json": file("c3"),
        "resume-tailoring/tailored-resume.pdf": file("r"),
      },
    });
    expect(saved.screenshots.map((s) => s.label)).toEqual(["001 open"]);
    expect(saved.chunks.map((c) => c.relativePath)).toEqual([
      "cloud-steps/0000000003.json",
      "cloud-steps/0000000001.json",
    ]);
    expect([saved.resume, saved.letter]).toEqual(["/d/r", null]);
    expect([stepEventLabel("cloud_lease_lost"), stepEventLabel("form_filled")]).toEqual([
      "Stopping application",
      "form filled",
    ]);
  });
});

describe("document stages", () => {
  it("follows the lane's facts from choosing the story to rendering", () => {
    expect(documentStages({}, false).map((s) => s.state)).toEqual([
      "done",
      "active",
      "pending",
      "pending",
      "pending",
      "pending",
    ]);
    const done = documentStages(
      {
        variantName: "Analyst",
        resumeCoverage: 93,
        resumeModel: "m-1",
        projects: { ids: [], names: [] },
        letterSkipped: true,
        letterOnDemand: true,
      },
      true,
    );
    expect(done.map((s) => [s.state, s.detail])).toEqual([
      ["done", null],
      ["done", "“Analyst”"],
      ["done", "coverage 93% · m-1"],
      ["skipped", "none relevant, section skipped"],
      ["skipped", "only if the form requires one"],
      ["active", null],
    ]);
  });
});

describe("RunDocuments", () => {
  beforeEach(() => {
    host = installFakeHost();
  });
  afterEach(() => host.uninstall());

  it("shows nothing with only a cover letter and not generating", () => {
    const { container } = render(
      <RunDocuments
        resumePdf={null}
        coverLetterPdf="/d/letter.pdf"
        coverage={null}
        generating={false}
      />,
    );
    expect(container.innerHTML).toBe("");
  });

  it("returns to the resume when the letter goes away", async () => {
    const { rerender } = render(
      <RunDocuments
        resumePdf="/d/r.pdf"
        coverLetterPdf="/d/l.pdf"
        coverage={91}
        generating={false}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Cover letter" }));
    expect(await screen.findByTitle("Cover letter preview")).toBeTruthy();
    rerender(
      <RunDocuments resumePdf="/d/r.pdf" coverLetterPdf={null} coverage={91} generating={false} />,
    );
    expect((await screen.findByTitle("Tailored resume preview")).getAttribute("src")).toBe(
      `asset://localhost/${encodeURIComponent("/d/r.pdf")}`,
    );
    expect(screen.getByText("91%")).toBeTruthy();
  });

  describe("a large local document", () => {
    const resumeOnly = (path: string) => (
      <RunDocuments resumePdf={path} coverLetterPdf={null} coverage={null} generating={false} />
    );
    const shownAddress = () => screen.getByTitle("Tailored resume preview").getAttribute("src");
    const made: Blob[] = [];
    beforeEach(() => {
      made.length = 0;
      URL.createObjectURL = vi.fn((blob: Blob) => {
        made.push(blob);
        return `blob:app://localhost/${made.length}`;
      });
      URL.revokeObjectURL = vi.fn();
    });

    it("shows from a blob of the host's bytes, revoked when the view changes or goes", async () => {
      host.handle("read_large_asset", (payload) =>
        (payload as { path: string }).path === "/d/big.pdf" ? [37, 80, 68, 70] : null,
      );
      const { rerender, unmount } = render(resumeOnly("/d/big.pdf"));
      const frame = await screen.findByTitle("Tailored resume preview");
      expect(frame.getAttribute("src")).toBe("blob:app://localhost/1");
      expect(made[0]!.type).toBe("application/pdf");
      expect(new Uint8Array(await made[0]!.arrayBuffer())).toEqual(
        new Uint8Array([37, 80, 68, 70]),
      );
      // A small file next: the host leaves it to asset://, and the blob goes.
      rerender(resumeOnly("/d/small.pdf"));
      await waitFor(() =>
        expect(shownAddress()).toBe(`asset://localhost/${encodeURIComponent("/d/small.pdf")}`),
      );
      expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:app://localhost/1");
      rerender(resumeOnly("/d/big.pdf"));
      await waitFor(() => expect(shownAddress()).toBe("blob:app://localhost/2"));
      unmount();
      expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:app://localhost/2");
    });

    it("leaves a refused file to asset://, which answers it as before", async () => {
      host.handle("read_large_asset", () => {
        throw "forbidden";
      });
      render(resumeOnly("/d/x.pdf"));
      expect((await screen.findByTitle("Tailored resume preview")).getAttribute("src")).toBe(
        `asset://localhost/${encodeURIComponent("/d/x.pdf")}`,
      );
      expect(URL.createObjectURL).not.toHaveBeenCalled();
    });

    it("is shown from a blob only when it runs no script of its own", () => {
      expect(
        [
          "/d/r.pdf",
          "/d/R.PDF",
          "/d/s.json",
          "/d/n.txt",
          "/d/p.html",
          "/d/i.svg",
          "/d/.pdf",
          "/d/pdf",
        ].map(blobTypeFor),
      ).toEqual([
        "application/pdf",
        "application/pdf",
        "application/json",
        "text/plain",
        null,
        null,
        null,
        null,
      ]);
    });
  });

  it("shows a remote document that failed as an empty state with its error", () => {
    render(
      <RunDocuments
        resumePdf={null}
        coverLetterPdf={null}
        coverage={null}
        generating={false}
        resumeRemote={{
          signedUrl: null,
          loading: false,
          error: "This document is no longer available.",
        }}
      />,
    );
    expect(screen.getByText("This document would not load")).toBeTruthy();
    expect(screen.getByText("This document is no longer available.")).toBeTruthy();
  });
});

describe("CloudRunAssets", () => {
  const ids = {
    owner: "11111111-1111-4111-8111-111111111111",
    candidate: "22222222-2222-4222-8222-222222222222",
    batchId: "33333333-3333-4333-8333-333333333333",
  };
  const job: CloudJob = {
    id: "44444444-4444-4444-8444-444444444444",
    url: "https://x.example/a",
    status: "finished",
    events: [{ seq: 1, at: "2026-01-01T10:00:00Z", event: "cloud_job_reserved", data: {} }],
  };
  const chunkPath = "cloud-steps/0000000001.json";

  // The page's settings store opens its file once; one fake host serves these tests.
  beforeAll(() => {
    host = installFakeHost({
      storeFiles: {
        "settings.json": {
          [settingsKeys.cloudAssets(ids.owner, ids.candidate, job.id)]: {
            stepHistory: { last_sequence: 1 },
            revision: "r",
            files: {
              "resume-tailoring/tailored-resume.pdf": { hash: "a", path: "/d/resume.pdf" },
              [chunkPath]: { hash: "c", path: "/d/chunk.json" },
            },
            statePath: "/d/cloud-state.json",
            stage: "completed",
            status: "finished",
            synced_at: "2026-01-01T10:00:00Z",
          },
        },
      },
    });
  });
  afterAll(() => host.uninstall());

  it("shows an earlier copy while disconnected and asks the server nothing", async () => {
    const fetchSpy = vi.fn();
    vi.stubGlobal("fetch", fetchSpy);
    render(<CloudRunAssets endpoint="http://127.0.0.1:9" {...ids} job={job} connected={false} />);
    expect(await screen.findByText("Previous copy saved on this device")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Resume PDF" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Saved progress" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Cover letter PDF" })).toBeNull();
    expect(fetchSpy).not.toHaveBeenCalled();
    vi.unstubAllGlobals();
  });

  it("refuses a saved chunk of another batch even though the host verified it", async () => {
    host.handle("read_cloud_step_chunk", () => ({
      owner: ids.owner,
      candidate_user_id: ids.candidate,
      batch_id: "99999999-9999-4999-8999-999999999999",
      run_id: job.id,
      events: [],
    }));
    render(<CloudRunAssets endpoint="http://127.0.0.1:9" {...ids} job={job} connected={false} />);
    fireEvent.click(await screen.findByRole("button", { name: "Browse saved steps" }));
    expect(await screen.findByText(STEPS_UNVERIFIED)).toBeTruthy();
    expect(host.callsOf("read_cloud_step_chunk")).toEqual([
      {
        operatorUserId: ids.owner,
        candidateUserId: ids.candidate,
        clientRunId: job.id,
        relativePath: chunkPath,
        sha256: "c",
      },
    ]);
  });
});

describe("RunDetailDrawer", () => {
  it("keeps the channels checked apart from the finding that nothing was on file", () => {
    const lane = {
      ...newLane({
        laneId: 0,
        url: "https://boards.greenhouse.io/acme/jobs/1",
        candidateId: "c1",
        startedAt: 0,
      }),
      dedupChecked: ["pelbrook", "tovren"],
    };
    render(
      <RunDetailDrawer
        lane={lane}
        job={null}
        tovrenConnected={false}
        onClose={() => {}}
        cloud={null}
      />,
    );
    expect(document.querySelector(".run-checkline")?.textContent).toBe(
      "Checked Pelbrook + tovren · no earlier application on file",
    );
  });
});
