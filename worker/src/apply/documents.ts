// The tailored resume and cover letter of a stand-in run, as text documents.
import type { TextDocument } from "../pdf/text-pdf";
import type { JobDescription } from "./job-from-url";

const CANDIDATE_NAME = "Demo Candidate";

export function tailoredResume(job: JobDescription): TextDocument {
  return {
    title: `${CANDIDATE_NAME} - Resume`,
    blocks: [
      { text: CANDIDATE_NAME, style: "title" },
      { text: `Tailored for ${job.title} at ${job.company} (${job.location})` },
      { text: "" },
      { text: "Summary", style: "heading" },
      {
        text:
          `Practitioner with six years of experience relevant to the ${job.title} role, ` +
          "known for dependable delivery, clear writing and calm ownership of hard problems.",
      },
      { text: "Experience", style: "heading" },
      { text: "Lead, Northwind Traders - 2021 to present" },
      { text: "- Led a team of four through a rebuild of the customer-facing product, shipped on schedule." },
      { text: "- Cut support tickets by a third by fixing the ten most reported issues first." },
      { text: "Specialist, Contoso Ltd - 2018 to 2021" },
      { text: "- Owned weekly releases and the runbook that new hires still use." },
      { text: "Skills", style: "heading" },
      { text: job.requirements.map((line) => line.split(" ").slice(0, 3).join(" ")).join(" · ") },
    ],
  };
}

export function coverLetterParagraphs(job: JobDescription, salutation: string | null): string[] {
  return [
    salutation ?? "Dear Hiring Team,",
    `I am writing to apply for the ${job.title} position at ${job.company}. ` +
      "The role's mix of ownership and close collaboration matches how I like to work.",
    "In my current role I led a small team through a full rebuild of our customer-facing product " +
      "and cut support tickets by a third by fixing the most reported issues first. " +
      "I would bring the same steady, practical approach to your team.",
    `Thank you for considering my application. I would welcome the chance to talk about how I can help ${job.company}.`,
    "Sincerely,",
    CANDIDATE_NAME,
  ];
}

export function coverLetter(job: JobDescription, paragraphs: string[]): TextDocument {
  return {
    title: `${CANDIDATE_NAME} - Cover letter for ${job.company}`,
    blocks: paragraphs.flatMap((text) => [{ text }, { text: "" }]),
  };
}

export function wordCount(paragraphs: string[]): number {
  return paragraphs.join(" ").split(/\s+/).filter((word) => word !== "").length;
}
