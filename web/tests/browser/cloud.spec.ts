// Cloud runs in the built page against the local backend and the cloud server stand-in: three
// queued roles go to the cloud, finish there, are copied to this device with their files
// checked, and are listed under "Recent work" with their documents.
import { describe, expect, it } from "vitest";
import { screenshotPath, useBrowser } from "./browser";
import { fakeHostCalls } from "./fakeHostInit";
import { openTab, settled, signInAs } from "./signedInPage";

const CANDIDATE = "jordan.lee@pelbrook.test";
const POSTINGS = [
  "https://boards.greenhouse.io/polarisaerospace/jobs/4000000",
  "https://boards.greenhouse.io/initrode/jobs/4000002",
  "https://boards.greenhouse.io/harborviewclinic/jobs/4000003",
];

const browser = useBrowser();

describe("cloud runs", () => {
  it("sends three queued roles to the cloud, follows them and lists the synced copies with their documents", async () => {
    const page = await signInAs(browser(), CANDIDATE);
    await openTab(page, "Applying to", "/queue");

    await page.getByRole("button", { name: "Paste URLs" }).click();
    await page.getByLabel("Posting links").fill(POSTINGS.join("\n"));
    await page.getByRole("button", { name: "Add to queue" }).click();
    await expect.poll(() => page.locator(".queue-row").count()).toBe(3);

    // Nothing goes to the cloud before it is connected.
    await page
      .getByRole("group", { name: "Run on" })
      .getByRole("button", { name: "Cloud" })
      .click();
    const line = page.locator(".cloud-status-line");
    await expect.poll(() => line.textContent()).toContain("Connect to send roles to the cloud.");
    expect(await page.getByRole("button", { name: "Apply to all 3" }).isDisabled()).toBe(true);
    await line.getByRole("button", { name: "Connect" }).click();
    await expect.poll(() => line.textContent(), { timeout: 10_000 }).toContain("Cloud connected");

    await page.getByRole("button", { name: "Apply to all 3" }).click();
    const dialog = page.getByRole("dialog");
    await expect
      .poll(() => dialog.locator(".batch-row").allTextContents())
      .toEqual(["Applications3", "Parallel lanes3", "BrowserOn the cloud server"]);
    await dialog.getByRole("button", { name: "Apply to 3" }).click();

    // The sent roles leave the local queue; the cloud runs them and they end under Recent.
    await expect
      .poll(() => page.locator(".queue-list[aria-label='Queued postings'] .queue-row").count())
      .toBe(0);
    await expect
      .poll(() => page.locator(".recent-row").filter({ hasText: "cloud" }).count(), {
        timeout: 30_000,
      })
      .toBe(3);
    await expect.poll(() => page.locator(".page-hero-title").textContent()).toBe("All quiet.");
    await settled(page);
    await page.screenshot({ path: screenshotPath("cloud-finished"), fullPage: true });

    // Every run's files are stored through the host, its cloud-state.json last. A background
    // pass may have stored a run while it was still running, before its documents existed, so
    // the check waits for the pass after it finished.
    const storedRuns = async () => {
      const saved = (await fakeHostCalls(page, "save_cloud_artifact")).map(
        (call) => call as { clientRunId: string; relativePath: string },
      );
      const runs = [...new Set(saved.map((call) => call.clientRunId))];
      return runs.filter((run) => {
        const paths = saved.filter((call) => call.clientRunId === run).map((c) => c.relativePath);
        return (
          paths.at(-1) === "cloud-state.json" &&
          paths.includes("resume-tailoring/tailored-resume.pdf")
        );
      }).length;
    };
    await expect.poll(storedRuns, { timeout: 30_000 }).toBe(3);

    await openTab(page, "Recent work", "/history");
    const rows = page.locator(".history-row");
    await expect.poll(() => rows.count(), { timeout: 15_000 }).toBe(3);
    await expect
      .poll(() => rows.getByRole("button", { name: "Open cover letter" }).count())
      .toBe(3);
    await expect
      .poll(() => rows.getByRole("button", { name: "Preview documents" }).count())
      .toBe(3);
    const links = await rows
      .locator(".history-url")
      .evaluateAll((cells) => cells.map((cell) => cell.getAttribute("title")));
    expect(links.sort()).toEqual([...POSTINGS].sort());
    expect(await rows.locator(".pill").allTextContents()).toEqual(Array(3).fill("Submitted"));
    await settled(page);
    await page.screenshot({ path: screenshotPath("cloud-history"), fullPage: true });
    await page.close();
  });
});
