import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { companyFromUrl, jobFromUrl } from "../src/apply/job-from-url";

describe("job made up from the posting link", () => {
  it("names the employer from the first telling part of the link", () => {
    const cases: Array<[string, string]> = [
      ["https://boards.greenhouse.io/acme/jobs/4011", "Acme"],
      ["https://acme.wd5.myworkdayjobs.com/en-US/careers/job/Remote/1", "Acme"],
      ["https://jobs.lever.co/globex-corp/6f1c", "Globex Corp"],
      ["https://careers.initech.com/jobs/fail/2", "Initech"],
      ["https://jobs.example.com/fail", "Example Co"],
      ["no link at all", "Example Co"],
    ];
    for (const [url, company] of cases) assert.equal(companyFromUrl(url), company, url);
  });

  it("gives the same job for the same link every time", () => {
    const url = "https://boards.greenhouse.io/acme/jobs/4011";
    assert.deepEqual(jobFromUrl(url), jobFromUrl(url));
    const titles = new Set(Array.from({ length: 40 }, (_, n) => jobFromUrl(`${url}${n}`).title));
    assert.ok(titles.size > 1, "different links get different titles");
  });
});
