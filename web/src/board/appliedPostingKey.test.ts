import { describe, expect, it } from "vitest";
import { canonicalPostingUrl } from "../runs/queue/canonicalPostingUrl";
import { appliedPostingKey } from "./appliedPostingKey";

describe("the applied key and the queue's canonical link", () => {
  it.each([
    [
      "HTTP://Boards.Greenhouse.io/Acme/jobs/1/?gh_src=x&B=2&a=1#top",
      "https://boards.greenhouse.io/acme/jobs/1?b=2&a=1",
    ],
    ["https://example.com/jobs/", "https://example.com/jobs"],
    ["https://example.com/", "https://example.com/"],
    ["https://example.com/jobs?z=1&utm_term=q", "https://example.com/jobs?z=1"],
    ["https://ats.rippling.com/en-GB/acme/jobs/1", "https://ats.rippling.com/acme/jobs/1"],
    [
      "https://acme.pinpointhq.com/fr/postings/9/applications/new/",
      "https://acme.pinpointhq.com/postings/9",
    ],
    ["https://acme.recruitee.com/o/analyst/c/new", "https://acme.recruitee.com/o/analyst"],
    ["https://jobs.eu.lever.co/acme/1/apply", "https://jobs.eu.lever.co/acme/1/apply"],
    ["  Not A URL ", "not a url"],
  ])("agree on %s", (link, form) => {
    expect(canonicalPostingUrl(link)).toBe(form);
    expect(appliedPostingKey(link)).toBe(form);
  });

  it.each([
    [
      "https://jobs.lever.co/acme/1/apply/?lever-source=x",
      "https://jobs.lever.co/acme/1/apply",
      "https://jobs.lever.co/acme/1",
    ],
    [
      "https://jobs.ashbyhq.com/acme/1/Application",
      "https://jobs.ashbyhq.com/acme/1/application",
      "https://jobs.ashbyhq.com/acme/1",
    ],
    // The queue drops the one slash before the query; the key drops them all.
    [
      "https://example.com/jobs///?a=1",
      "https://example.com/jobs//?a=1",
      "https://example.com/jobs?a=1",
    ],
    // The queue keeps repeated parameters in their order; the key orders them by value.
    [
      "https://example.com/jobs?z=1&z=0",
      "https://example.com/jobs?z=1&z=0",
      "https://example.com/jobs?z=0&z=1",
    ],
  ])(
    "only the applied key drops the apply form, every trailing slash and the order of %s",
    (link, canonical, key) => {
      expect(canonicalPostingUrl(link)).toBe(canonical);
      expect(appliedPostingKey(link)).toBe(key);
    },
  );
});
