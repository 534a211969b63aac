import { describe, expect, it } from "vitest";
import { formatFileSize, importedSection, safeFileName, uploadProblem } from "./documentStore";
import { cleanPastedUrl, splitPastedUrls } from "./pastedLinks";

describe("files", () => {
  it.each([
    [10 * 1024 * 1024, "application/pdf", null],
    [0, "application/pdf", "That file is empty. Choose the file that holds the document."],
    [
      10 * 1024 * 1024 + 1,
      "application/pdf",
      "That file is 10 MB. Uploads have to be 10 MB or smaller.",
    ],
    [
      50 * 1024 * 1024,
      "application/pdf",
      "That file is 50 MB. Uploads have to be 10 MB or smaller.",
    ],
    [
      10,
      "application/zip",
      "That file type is not supported. Upload a PDF, DOCX, PNG, JPEG, plain text or Markdown file.",
    ],
    [
      10,
      "",
      "That file type is not supported. Upload a PDF, DOCX, PNG, JPEG, plain text or Markdown file.",
    ],
  ])("%i bytes of %j", (size, type, problem) =>
    expect(uploadProblem({ size, type })).toBe(problem),
  );

  it("names sizes and cleans file names", () => {
    expect([
      formatFileSize(412 * 1024),
      formatFileSize(2.5 * 1024 * 1024),
      formatFileSize(undefined),
    ]).toEqual(["412 KB", "2.5 MB", null]);
    expect(safeFileName("../..\\etc/pass\u0000wd\u001f.pdf ")).toBe("....etcpasswd.pdf");
    expect(safeFileName("/\\\u0007")).toBe("file");
  });
});

describe("resume import", () => {
  it("keeps roles with company and title, schools with a name, unique skills", () => {
    const parsed = {
      work_experience: [
        { company: "A", title: "" },
        {
          company: "B",
          title: "Analyst",
          bullets: [" x ", ""],
          is_current: true,
          end_date: "2020",
        },
      ],
      education: [{ school: "UW", field: "IE" }, { degree: "BS" }],
      skills: ["SQL", "sql", " ", "Go"],
      summary: "  ",
    };
    const roles = importedSection("work_experience", parsed) as Array<Record<string, unknown>>;
    expect(roles).toHaveLength(1);
    expect(roles[0]).toMatchObject({
      company: "B",
      end_date: null,
      is_current: true,
      sort_order: 0,
    });
    expect(roles[0]!.bullets).toEqual([{ id: `${roles[0]!.id}-bullet-1`, text: "x" }]);
    expect(importedSection("education", parsed)).toMatchObject([
      { institution: "UW", field_of_study: "IE" },
    ]);
    expect(importedSection("skill_groups", parsed)).toEqual([
      { label: "Skills", items: ["SQL", "Go"] },
    ]);
    expect(importedSection("professional_summary", parsed)).toBeNull();
    expect(importedSection("work_experience", { work_experience: [{ company: "A" }] })).toBeNull();
  });
});

describe("pasted links", () => {
  it.each([
    ["[my work](https://example.com/a)", "https://example.com/a"],
    ["<https://example.com/b>", "https://example.com/b"],
    ["https://exa\u200Bmple.com/c ", "https://example.com/c"],
    ["see https://example.com/d (old)", "https://example.com/d"],
    ["no address here", "no address here"],
  ])("%j → %s", (input, url) => expect(cleanPastedUrl(input)).toBe(url));

  it("splits pasted lines, once each", () => {
    const { supported, unsupported } = splitPastedUrls(
      "https://example.com/x\nhttps://example.com/x\n\n",
    );
    expect([...supported, ...unsupported]).toEqual(["https://example.com/x"]);
  });
});
