// The queue page in the built page against the local backend, with the desktop host faked and
// a scripted worker: paste links, start a batch, watch the lanes and the Recent list, and find
// the run rows in the backend.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { screenshotPath, useBrowser } from "./browser";
import { fakeHostCalls } from "./fakeHostInit";
import { localServices } from "./services";
import { backendSignIn, openTab, signInAs } from "./signedInPage";
import { seriousViolations, type AxeFinding } from "./axeCheck";

const CANDIDATE = "jordan.lee@pelbrook.test";
const POSTINGS = [
  "https://boards.greenhouse.io/polarisaerospace/jobs/4000000",
  "https://boards.greenhouse.io/initrode/jobs/4000002",
  "https://boards.greenhouse.io/harborviewclinic/jobs/4000003",
];
const UNSUPPORTED = "https://careers.example.com/jobs/17";

const browser = useBrowser();

/** Scrolled to the top, with two frames drawn since. */
const settled = (page: Page) =>
  page.evaluate(() => {
    window.scrollTo(0, 0);
    document.querySelector(".shell-main")?.scrollTo(0, 0);
    return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  });

async function signedInOnQueue(appearance: "light" | "dark"): Promise<Page> {
  const page = await signInAs(browser(), CANDIDATE, {
    appearance,
    window: { viewport: { width: 1280, height: 900 } },
  });
  await expect.poll(() => page.locator(".agent-status").first().textContent()).toBe("agent ready");
  await openTab(page, "Applying to", "/queue");
  return page;
}

/**
 * A scripted worker: each run sends its events a little apart, then waits until the test
 * releases it and answers APPLIED (FAILED for the third posting).
 */
async function scriptWorker(page: Page) {
  await page.evaluate(() => {
    const host = window.__pelbrookFakeHost!;
    const w = window as unknown as { __release: () => void; __released: Promise<void> };
    w.__released = new Promise((done) => (w.__release = done));
    const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));
    host.handle("bridge_request", async (p: { method: string; params: Record<string, string> }) => {
      if (p.method === "health") return { status: "ok", version: "0.0.0-fake" };
      if (p.method !== "apply") return null;
      const a = p.params;
      const emit = (event: string, data: unknown) =>
        host.emit("bridge_event", { request_id: a.client_run_id, event, data });
      const steps: [string, unknown][] = [
        ["profile_loaded", { has_resume: true }],
        ["dedup_checked", { checked: ["pelbrook"] }],
        ["application_artifacts_started", { minimum_coverage: 90 }],
        ["resume_tailored", { coverage: 92, model: "m" }],
        ["cover_letter_tailored", { words: 212 }],
        ["run_started", { run_dir: a.run_dir, url: a.url, headless: false }],
        [
          "agent_turn",
          { event: "tool", tool: "fill", name: "fill_field", ok: true, cost_usd: 0.04 },
        ],
      ];
      for (const [event, data] of steps) {
        await sleep(150);
        emit(event, data);
      }
      await w.__released;
      const failed = String(a.url).endsWith("4000003");
      const result = {
        client_run_id: a.client_run_id,
        url: a.url,
        run_dir: a.run_dir,
        result_code: failed ? "FAILED" : "APPLIED",
        reason: failed ? "form incomplete: the salary field refused every value" : "submitted",
        submission_confirmed: !failed,
        duration_ms: 42_500.7,
        cost_usd: 0.0812,
        tool_call_count: 27,
        model_used: "stand-in",
      };
      emit("run_completed", result);
      return result;
    });
  });
}

async function backendRows(runIds: string[]) {
  const { backend } = localServices();
  const token = await backendSignIn(CANDIDATE);
  const rows = await fetch(
    `${backend.url}/rest/v1/application_runs?select=run_id,outcome,tool_count,duration_ms&run_id=in.(${runIds.join(",")})`,
    { headers: { apikey: backend.anonKey, authorization: `Bearer ${token.access_token}` } },
  ).then((r) => r.json() as Promise<Array<Record<string, unknown>>>);
  return rows;
}

describe("queue page", () => {
  it("queues pasted links, runs a batch in lanes, lists the outcomes and writes the run rows", async () => {
    const axe: AxeFinding[] = [];
    for (const appearance of ["light", "dark"] as const) {
      const page = await signedInOnQueue(appearance);
      await scriptWorker(page);
      await expect
        .poll(() => page.locator(".page-hero-title").textContent())
        .toMatch(/ready\.|Nothing in flight\./);
      const before = await page.locator(".queue-row").count();

      // Paste three postings (one twice, under another spelling) and an unsupported page.
      await page.getByRole("button", { name: "Paste URLs" }).click();
      await page
        .getByLabel("Posting links")
        .fill([...POSTINGS, `${POSTINGS[0]}?utm_source=mail#top`, UNSUPPORTED].join("\n"));
      await expect
        .poll(() => page.locator(".paste-box-hint").textContent())
        .toBe("4 URLs ready · 1 unsupported");
      await page.getByRole("button", { name: "Add to queue" }).click();
      await expect.poll(() => page.getByText("1 URL not added").count()).toBe(1);
      expect(await page.getByLabel("Posting links").inputValue()).toBe(UNSUPPORTED);
      await expect.poll(() => page.locator(".queue-row").count()).toBe(before + 3);
      await expect
        .poll(() => page.locator(".queue-row .queue-title").first().textContent())
        .toBe("Data Analyst · Polaris Aerospace");

      // Apply to all asks first.
      await page.getByRole("button", { name: /^Apply to all/ }).click();
      const dialog = page.getByRole("dialog");
      await expect
        .poll(() => dialog.locator(".batch-row").allTextContents())
        .toContain(`Applications${before + 3}`);
      axe.push(...(await seriousViolations(page, `confirm dialog (${appearance})`)));
      await dialog.getByRole("button", { name: /^Apply to / }).click();

      // Lanes fill one after another and show the run's progress.
      await expect
        .poll(() => page.locator(".lane-card.is-live").count(), { timeout: 20_000 })
        .toBe(3);
      await expect
        .poll(() => page.locator(".lane-card.is-live .lane-tools").allTextContents(), {
          timeout: 10_000,
        })
        .toEqual(["1 tools", "1 tools", "1 tools"]);
      await expect
        .poll(() => page.locator(".page-hero-title").textContent())
        .toBe("3 agents working.");
      await settled(page);
      await page.screenshot({
        path: screenshotPath(`queue-running-${appearance}`),
        fullPage: true,
      });
      axe.push(...(await seriousViolations(page, `running queue (${appearance})`)));

      // A lane opens by keyboard; its log scrolls from the keyboard; Escape gives focus back.
      const laneOpen = page.locator(".lane-card.is-live .lane-open").first();
      await laneOpen.focus();
      await page.keyboard.press("Enter");
      const log = page.getByRole("log", { name: "Run log" });
      await log.waitFor();
      expect(await log.getAttribute("tabindex")).toBe("0");
      axe.push(...(await seriousViolations(page, `live run drawer (${appearance})`)));
      await page.keyboard.press("Escape");
      await expect.poll(() => page.locator(".drawer").count()).toBe(0);
      expect(await laneOpen.evaluate((el) => el === document.activeElement)).toBe(true);

      await page.evaluate(() => (window as unknown as { __release: () => void }).__release());
      await expect
        .poll(() => page.locator(".recent-row").count(), { timeout: 20_000 })
        .toBeGreaterThanOrEqual(3);
      await expect.poll(() => page.getByText("Batch finished").count()).toBe(1);
      const pills = await page.locator(".recent-pills").textContent();
      expect(pills).toContain("submitted");
      expect(pills).toContain("need attention");
      // A Recent row opens with Space as well as Enter.
      const recentOpen = page.locator(".recent-row .recent-open").first();
      await recentOpen.focus();
      await page.keyboard.press(" ");
      await page.locator(".drawer").waitFor();
      axe.push(...(await seriousViolations(page, `finished run drawer (${appearance})`)));
      await page.keyboard.press("Escape");
      await expect.poll(() => page.locator(".drawer").count()).toBe(0);
      axe.push(...(await seriousViolations(page, `finished queue (${appearance})`)));
      await settled(page);
      await page.screenshot({
        path: screenshotPath(`queue-finished-${appearance}`),
        fullPage: true,
      });

      // Every finished run is a row in the backend, whole numbers in its integer columns.
      const runIds = (await fakeHostCalls(page, "bridge_request"))
        .map((call) => call as { method: string; params?: { client_run_id?: string } })
        .filter((call) => call.method === "apply")
        .map((call) => call.params!.client_run_id!);
      expect(runIds).toHaveLength(3);
      await expect
        .poll(async () => (await backendRows(runIds)).map((row) => row.outcome).sort())
        .toEqual(["applied", "applied", "failed_form"]);
      for (const row of await backendRows(runIds)) {
        expect([row.tool_count, row.duration_ms]).toEqual([27, 42_501]);
      }
      await page.close();
    }
    expect(axe.map((f) => `${f.state}: ${f.rule} x${f.count} ${f.targets[0]}`)).toEqual([]);
  }, 240_000);
});
