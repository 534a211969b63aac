// The profile page against the local backend: a candidate edits, sees the revision and restores
// a section; an operator edits a candidate and sees the page follow at once.
import { describe, expect, it } from "vitest";
import type { Locator, Page } from "playwright-core";
import { screenshotPath, useBrowser } from "./browser";
import { fakeSavedSettings } from "./fakeHostInit";
import { openTab, settled, signInAs } from "./signedInPage";

const CANDIDATE = "jordan.lee@pelbrook.test";
const RECRUITER = "sam.rivera@northwind.test";

const browser = useBrowser();

async function profileOf(email: string, appearance?: "light" | "dark"): Promise<Page> {
  const page = await signInAs(browser(), email, { appearance });
  await openTab(page, "Profile", "/profile");
  await expect.poll(() => page.locator(".profile-name").count()).toBe(1);
  return page;
}

describe("the profile page", () => {
  it("a candidate edits a section, sees the revision and restores it", async () => {
    const page = await profileOf(CANDIDATE);
    await expect.poll(() => page.locator(".completeness-pill").textContent()).toMatch(/% ready/);
    // The document is the one scroller, and it reaches no further than the frame: nothing
    // positioned on the page hangs below it and scrolls the page a second time.
    expect(
      await page.evaluate(() => {
        const root = document.scrollingElement!;
        const shell = document.querySelector(".app-shell")!;
        const frameEnd = Math.max(
          root.clientHeight,
          Math.ceil(shell.getBoundingClientRect().bottom),
        );
        return [root.scrollHeight <= frameEnd, shell.scrollHeight - shell.clientHeight];
      }),
    ).toEqual([true, 0]);

    const phoneBefore = await page
      .locator(".profile-identity-row .text-muted")
      .first()
      .textContent();
    await page.getByRole("button", { name: "Edit personal information" }).click();
    const drawer = page.getByRole("dialog", { name: "Personal information" });
    await drawer.getByLabel("Phone").fill("+1 512 555 0177");
    // Values an employer could not use are refused at their fields, the first one focused,
    // and what was typed stays.
    const kept = async (label: string) => drawer.getByLabel(label).inputValue();
    const [firstName, email, linkedIn, pronouns] = [
      await kept("First name"),
      await kept("Email"),
      await kept("LinkedIn"),
      await kept("Pronouns"),
    ];
    await drawer.getByLabel("First name").fill("");
    await drawer.getByLabel("Age", { exact: true }).fill("13");
    await drawer.getByLabel("Email").fill("bad@");
    await drawer.getByLabel("LinkedIn").fill("not a url");
    await drawer.getByLabel("Pronouns").fill("x".repeat(2000));
    await drawer.getByRole("button", { name: "Save changes" }).click();
    for (const message of [
      "Enter a first name.",
      "Pronouns can be at most 40 characters; this is 2000.",
      "Enter a whole number from 14 to 100, or leave it blank.",
      "Enter an email address like name@example.com.",
      "LinkedIn has to be a full web address, starting with http:// or https://.",
    ]) {
      await expect.poll(() => drawer.getByText(message).count()).toBe(1);
    }
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("pf-first");
    expect(await drawer.getByLabel("LinkedIn").inputValue()).toBe("not a url");
    await settled(page);
    await page.screenshot({ path: screenshotPath("profile-field-checks") });
    await drawer.getByLabel("First name").fill(firstName);
    await drawer.getByLabel("Email").fill(email);
    await drawer.getByLabel("LinkedIn").fill(linkedIn);
    await drawer.getByLabel("Pronouns").fill(pronouns);
    await drawer.getByLabel("Age", { exact: true }).fill("31");
    await expect.poll(() => drawer.getByText("Enter a first name.").count()).toBe(0);
    await drawer.getByRole("button", { name: "Save changes" }).click();
    await expect.poll(() => drawer.count()).toBe(0);
    await expect
      .poll(() => page.locator(".profile-identity-row").textContent())
      .toContain("+1 512 555 0177");
    await expect.poll(() => page.getByText(/Edited just now by You/).count()).toBeGreaterThan(0);

    await page.getByRole("button", { name: "Revision history" }).click();
    const history = page.getByRole("dialog", { name: "Revision history" });
    await expect.poll(() => history.locator(".rev-item").count()).toBeGreaterThan(1);
    const newest = history.locator(".rev-item").first();
    expect(await newest.textContent()).toContain("Edited Contact");
    // The revision before the edit still holds the old phone: restore its contact section.
    const older = history.locator(".rev-item").nth(1);
    await older.locator(".rev-head").click();
    await older.getByRole("button", { name: "Compare with current" }).click();
    await settled(page);
    await page.screenshot({ path: screenshotPath("profile-history") });
    const contact = older.locator(".rev-diff", { hasText: "Contact" });
    await contact.getByRole("button", { name: "Restore" }).click();
    const confirm = page.getByRole("dialog", { name: /Restore from revision/ });
    expect(await confirm.textContent()).toContain("Contact includes the email address.");
    await confirm.getByRole("button", { name: "Restore" }).click();
    await expect.poll(() => confirm.count()).toBe(0);
    await expect
      .poll(() => history.locator(".rev-item").first().textContent())
      .toContain("Restored Contact");
    await page.keyboard.press("Escape");
    await expect
      .poll(() => page.locator(".profile-identity-row").textContent())
      .toContain(phoneBefore!.split(" · ").pop()!);
    await page.close();
  });

  it("a candidate saves every editor, each save landing as a revision", async () => {
    const page = await profileOf(CANDIDATE);
    const edits: Array<[string, string, (dialog: Locator) => Promise<void>, string]> = [
      [
        "Edit professional summary",
        "Professional summary",
        async (d) => {
          await d.getByLabel("Summary").fill("Analyst who ships. \u05e9\u05dc\u05d5\u05dd 📊");
        },
        "Edited Summary",
      ],
      [
        "Edit experience",
        "Edit work experience",
        async (d) => {
          await d
            .getByRole("button", { name: /^Move Atlas Freight/ })
            .first()
            .click();
        },
        "Edited Work experience",
      ],
      [
        "Edit projects",
        "Edit projects",
        async (d) => {
          await d.getByPlaceholder("Type a technology and press Enter").fill("DuckDB, Rust");
          await d.getByPlaceholder("Type a technology and press Enter").press("Enter");
        },
        "Edited Projects",
      ],
      [
        "Edit education",
        "Edit education",
        async (d) => {
          await d.getByLabel("GPA").fill("3.9/4.0");
        },
        "Edited Education",
      ],
      [
        "Edit skills",
        "Edit skills",
        async (d) => {
          await d.getByPlaceholder("Type a skill and press Enter").fill("Power BI");
          await d.getByPlaceholder("Type a skill and press Enter").press("Enter");
        },
        "Edited Skills",
      ],
      [
        "Edit application defaults",
        "Application defaults",
        async (d) => {
          await d.getByLabel("Years of experience").fill("7");
        },
        "Edited Preferences",
      ],
      [
        "Edit screening answers",
        "Screening answers",
        async (d) => {
          await d.getByLabel("How did you hear about us").fill("A recruiter reached out");
        },
        "Edited Screening",
      ],
    ];
    for (const [button, title, change, revision] of edits) {
      await page.getByRole("button", { name: button }).click();
      const dialog = page.getByRole("dialog", { name: title });
      await change(dialog);
      await dialog.getByRole("button", { name: "Save changes" }).click();
      await expect.poll(() => dialog.count(), { timeout: 5000 }).toBe(0);
      await page.getByRole("button", { name: "Revision history" }).click();
      const history = page.getByRole("dialog", { name: "Revision history" });
      await expect
        .poll(() => history.locator(".rev-item").first().textContent())
        .toContain(revision);
      await page.keyboard.press("Escape");
      await expect.poll(() => history.count()).toBe(0);
    }
    expect(
      await page.locator(".section", { hasText: "Professional summary" }).first().textContent(),
    ).toContain("📊");
    await page.close();
  });

  it("an operator edits a candidate's skills and the page follows at once", async () => {
    const page = await profileOf(RECRUITER);
    expect(await page.locator(".profile-banner").textContent()).toContain("Editing on behalf of");
    await page.getByRole("button", { name: "Edit certifications" }).click();
    const drawer = page.getByRole("dialog", { name: "Certifications" });
    await drawer.getByPlaceholder("e.g. AWS Certified Data Engineer").fill("CPA, Series 7");
    await drawer.getByRole("button", { name: "Add" }).click();
    await drawer.getByRole("button", { name: "Save changes" }).click();
    await expect.poll(() => drawer.count()).toBe(0);
    const card = page.locator(".section", { hasText: "Certifications" }).last();
    await expect.poll(() => card.textContent()).toContain("Series 7");
    expect(await card.textContent()).toContain("2 recorded");
    await page.close();
  });

  it("a candidate sets the application password and reveals it", async () => {
    const page = await profileOf(CANDIDATE);
    const card = page.locator(".section", { hasText: "Application accounts" });
    await expect
      .poll(() => card.getByRole("button", { name: "Reveal", exact: true }).isEnabled())
      .toBe(true);
    await card.getByRole("button", { name: "Edit", exact: true }).click();
    const drawer = page.getByRole("dialog", { name: "Application password" });
    expect(await drawer.getByLabel("New password").getAttribute("type")).toBe("password");
    await drawer.getByRole("button", { name: "Suggest a strong password" }).click();
    const chosen = await drawer.getByLabel("New password").inputValue();
    expect(chosen).toHaveLength(20);
    await drawer.getByRole("button", { name: "Save changes" }).click();
    await expect.poll(() => drawer.count()).toBe(0);
    await expect.poll(() => card.textContent()).toContain("Set by you");
    await card.getByRole("button", { name: "Reveal", exact: true }).click();
    await expect.poll(() => card.locator(".secret-box code").textContent()).toBe(chosen);
    await card.getByRole("button", { name: "Hide" }).click();
    await expect.poll(() => card.locator(".secret-box").count()).toBe(0);
    expect(page.url()).not.toContain(chosen);
    expect(JSON.stringify(await page.evaluate(() => ({ ...localStorage })))).not.toContain(chosen);
    expect(JSON.stringify(await fakeSavedSettings(page))).not.toContain(chosen);
    await page.close();
  });

  it("looks right in both themes, with two editors open", async () => {
    for (const appearance of ["light", "dark"] as const) {
      const page = await profileOf(CANDIDATE, appearance);
      await settled(page);
      await page.screenshot({ path: screenshotPath(`profile-${appearance}`), fullPage: true });
      await page.getByRole("button", { name: "Edit personal information" }).click();
      await settled(page);
      await page.screenshot({ path: screenshotPath(`profile-personal-${appearance}`) });
      await page.keyboard.press("Escape");
      await page.getByRole("button", { name: "Edit experience" }).click();
      await settled(page);
      await page.screenshot({ path: screenshotPath(`profile-experience-${appearance}`) });
      await page.close();
    }
  });
});
