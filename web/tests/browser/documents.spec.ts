// The documents page against the local backend: an operator uploads real resume files for a
// candidate with an empty profile, then renames, sets the default, trashes and restores.
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { screenshotPath, useBrowser } from "./browser";
import { openTab, settled, signInAs } from "./signedInPage";

const RECRUITER = "sam.rivera@northwind.test";
const fixture = (name: string) =>
  fileURLToPath(new URL(`../../../testkit/fixtures/${name}`, import.meta.url));

const browser = useBrowser();

async function documentsFor(candidate: string): Promise<Page> {
  const page = await signInAs(browser(), RECRUITER);
  await page.locator(".switcher-trigger").click();
  await page
    .getByRole("dialog", { name: "Your candidates" })
    .getByRole("button", { name: new RegExp(candidate) })
    .click();
  await expect
    .poll(() => page.locator(".switcher-trigger .switcher-name").textContent())
    .toBe(candidate);
  await openTab(page, "Documents", "/documents");
  await expect.poll(() => page.locator(".page-hero-sub").count()).toBe(1);
  return page;
}

const toastText = (page: Page) => page.locator(".toast").last().textContent();

describe("the documents page", () => {
  it("uploads resumes that fill the empty profile, and manages them", async () => {
    const page = await documentsFor("Hannah Schmidt");
    await page.getByTestId("resume-file").setInputFiles(fixture("resume.docx"));
    await expect
      .poll(() => toastText(page), { timeout: 10_000 })
      .toContain("Filled from it: education, work experience, skills and summary.");
    const row = page.locator(".doc-row", { hasText: "resume.docx" });
    await expect.poll(() => row.textContent()).toContain("Default");

    // A second resume reads nothing into a profile that is now full, and is not the default.
    await page.getByTestId("resume-file").setInputFiles(fixture("resume.pdf"));
    await expect.poll(() => toastText(page)).toContain("Every profile section already had content");
    const second = page.locator(".doc-row", { hasText: "resume.pdf" });
    await second.getByRole("button", { name: "Actions for resume.pdf" }).click();
    await page.getByRole("menuitem", { name: "Set as default" }).click();
    await expect
      .poll(() => page.locator(".page-hero-sub").textContent())
      .toBe("Applications attach “resume.pdf”.");

    await second.getByRole("button", { name: "Actions for resume.pdf" }).click();
    await page.getByRole("menuitem", { name: "Rename" }).click();
    await page.getByLabel("Document name").fill("Riley Chen, 2026");
    await page.getByLabel("Document name").press("Enter");
    const renamed = page.locator(".doc-row", { hasText: "Riley Chen, 2026" });
    await expect.poll(() => renamed.count()).toBe(1);

    // By keyboard: the actions menu's last item is "Move to trash"; focus then waits on Undo,
    // and after Undo on the restored row's actions.
    const actions = renamed.getByRole("button", { name: /^Actions for/ });
    await actions.focus();
    await page.keyboard.press("Enter");
    await page.keyboard.press("End");
    const focusedName = () =>
      page.evaluate(() =>
        (
          document.activeElement?.getAttribute("aria-label") ??
          document.activeElement?.textContent ??
          ""
        ).trim(),
      );
    expect(await focusedName()).toBe("Move to trash");
    await page.keyboard.press("Enter");
    await expect
      .poll(() => page.locator(".undo-bar").textContent())
      .toContain("Moved “Riley Chen, 2026” to trash.");
    await expect.poll(() => renamed.count()).toBe(0);
    await expect.poll(focusedName).toBe("Undo");

    // With the default in the trash, a file the service cannot read is uploaded: it stays in
    // the list but the default goes back to the resume applications used before it.
    await page.getByTestId("resume-file").setInputFiles({
      name: "unreadable.pdf",
      mimeType: "application/pdf",
      buffer: Buffer.from("%PDF-1.4\nnot a resume\n%%EOF\n"),
    });
    await expect
      .poll(() => toastText(page), { timeout: 10_000 })
      .toContain("and it was not made the default resume.");
    const unreadable = page.locator(".doc-row", { hasText: "unreadable.pdf" });
    await expect.poll(() => unreadable.count()).toBe(1);
    await expect
      .poll(() => page.locator(".page-hero-sub").textContent())
      .toBe("Applications attach “resume.docx”.");
    expect(await unreadable.textContent()).not.toContain("Default");

    // Undo brings the trashed resume back as the default it was, and focus to its row.
    await page.locator(".undo-bar").getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => renamed.count()).toBe(1);
    await expect.poll(() => page.locator(".undo-bar").count()).toBe(0);
    await expect.poll(() => renamed.textContent()).toContain("Default");
    await expect
      .poll(() => page.locator(".page-hero-sub").textContent())
      .toBe("Applications attach “Riley Chen, 2026”.");
    await expect.poll(focusedName).toBe("Actions for Riley Chen, 2026");
    await settled(page);
    await page.screenshot({ path: screenshotPath("documents-light"), fullPage: true });

    await openTab(page, "Profile", "/profile");
    await expect
      .poll(() => page.locator(".section", { hasText: "Experience" }).first().textContent())
      .toContain("Harbor Logistics");
    await page.close();
  });

  it("refuses files it cannot take before anything is sent, and keeps links to the web", async () => {
    const page = await documentsFor("Hannah Schmidt");
    await page
      .getByTestId("resume-file")
      .setInputFiles({ name: "notes.zip", mimeType: "application/zip", buffer: Buffer.from("PK") });
    await expect
      .poll(() => page.locator(".field-error").first().textContent())
      .toContain("That file type is not supported.");
    await page
      .getByTestId("resume-file")
      .setInputFiles({ name: "empty.pdf", mimeType: "application/pdf", buffer: Buffer.alloc(0) });
    await expect
      .poll(() => page.locator(".field-error").first().textContent())
      .toContain("That file is empty.");
    expect(await page.locator(".doc-row", { hasText: "empty.pdf" }).count()).toBe(0);

    await page.getByRole("button", { name: "Add document" }).click();
    const dialog = page.getByRole("dialog", { name: "Add a document" });
    await dialog.getByRole("button", { name: "A link" }).click();
    await dialog.getByLabel("Link").fill("[my site](https://portfolio.example.com/work)");
    await dialog.getByLabel("Name").fill("Portfolio");
    await dialog.getByRole("button", { name: "Add document" }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    await page
      .getByRole("group", { name: "Kind of document" })
      .getByRole("button", { name: /Links/ })
      .click();
    await expect
      .poll(() => page.locator(".doc-row", { hasText: "Portfolio" }).textContent())
      .toContain("https://portfolio.example.com/work");
    await page.close();
  });
});
