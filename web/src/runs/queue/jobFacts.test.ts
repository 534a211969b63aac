import { describe, expect, it, vi } from "vitest";
import { hostLabel, readJobFacts, withCompanyLogos, type JobFacts } from "./jobFacts";

/** A table reader that answers rows by the column the query filters on. */
function jobsClient(rows: Record<string, Array<Record<string, unknown>>>) {
  return {
    from: () => ({
      select: () => ({
        in: (column: string) => Promise.resolve({ data: rows[column] ?? [], error: null }),
      }),
    }),
  } as never;
}

describe("job facts", () => {
  it("reads many links in requests of at most 40 links each", async () => {
    const links = Array.from({ length: 100 }, (_, i) => `https://a.test/${i}`);
    const asked: string[][] = [];
    const client = {
      from: () => ({
        select: () => ({
          in: (column: string, chunk: string[]) => {
            if (column === "application_url") asked.push(chunk);
            const rows = chunk.includes(links[99]!)
              ? [{ application_url: links[99], title: "Last" }]
              : [];
            return Promise.resolve({ data: rows, error: null });
          },
        }),
      }),
    } as never;
    const facts = await readJobFacts(links, client);
    expect(asked.map((chunk) => chunk.length)).toEqual([40, 40, 20]);
    expect(asked.flat()).toEqual(links);
    expect(facts.get(links[99]!)?.title).toBe("Last");
  });

  it("takes the first row per link, application links before source links", async () => {
    const facts = await readJobFacts(
      ["https://a.test/1", "https://a.test/2"],
      jobsClient({
        application_url: [
          {
            application_url: "https://a.test/1",
            title: "Analyst",
            company: "Acme",
            company_logo_url: "",
          },
          { application_url: "https://a.test/1", title: "Second", company: "Acme" },
        ],
        source_url: [
          { source_url: "https://a.test/1", title: "From source" },
          { source_url: "https://a.test/2", title: "Engineer", company: null },
        ],
      }),
    );
    expect(Object.fromEntries(facts)).toEqual({
      "https://a.test/1": { title: "Analyst", company: "Acme", logo: null },
      "https://a.test/2": { title: "Engineer", company: null, logo: null },
    });
  });

  it.each([
    ["https://www.boards.greenhouse.io/x", "boards.greenhouse.io"],
    ["not a link", "not a link"],
  ])("names %s by %s", (url, label) => expect(hostLabel(url)).toBe(label));

  it("looks logos up only when company logos are on", async () => {
    const facts = new Map<string, JobFacts>([
      ["https://a.test/1", { title: "T", company: " Acme ", logo: null }],
      ["https://a.test/2", { title: "T", company: "Initech", logo: "https://logo/initech" }],
    ]);
    const lookup = vi.fn(async () => new Map([["acme", "https://logo/acme"]]));
    expect(await withCompanyLogos(facts, lookup, async () => false)).toBe(facts);
    expect(lookup).not.toHaveBeenCalled();
    const withLogos = await withCompanyLogos(facts, lookup, async () => true);
    expect(lookup).toHaveBeenCalledWith([{ company: " Acme ", url: "https://a.test/1" }]);
    expect(withLogos.get("https://a.test/1")?.logo).toBe("https://logo/acme");
  });
});
