// The files a run leaves in its folder, where the run history reads them back.
import { mkdir, rename, writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";

export const RUN_FILES = {
  result: "result.json",
  jobDescription: "resume-tailoring/job-description.json",
  resume: "resume-tailoring/tailored-resume.pdf",
  letterJobDescription: "cover-letter-tailoring/job-description.json",
  coverLetter: "cover-letter-tailoring/cover-letter.pdf",
} as const;

export function runFilePath(runDir: string, relative: string): string {
  return join(runDir, relative);
}

/** Writes through a temporary file and a rename, so a reader never sees half a file. */
export async function writeRunFile(runDir: string, relative: string, content: string | Buffer): Promise<void> {
  const target = runFilePath(runDir, relative);
  await mkdir(dirname(target), { recursive: true });
  const temporary = `${target}.${process.pid}.tmp`;
  await writeFile(temporary, content);
  await rename(temporary, target);
}

export function jsonText(value: unknown): string {
  return `${JSON.stringify(value, null, 2)}\n`;
}
