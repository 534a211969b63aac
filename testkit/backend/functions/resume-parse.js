// Reads resume text laid out in the usual sections (summary, experience,
// education, skills) into the structure the profile import expects.
const HEADINGS = {
  summary: /^(summary|profile|about( me)?|professional summary)$/i,
  experience: /^(experience|work experience|employment|work history)$/i,
  education: /^(education)$/i,
  skills: /^(skills|technical skills|core skills)$/i,
};
const BULLET = /^\s*[-•*]\s+/;
const DATES = /^(\d{4}(?:-\d{2})?)\s*(?:-|–|to)\s*(present|current|now|\d{4}(?:-\d{2})?)$/i;

function sectionOf(line) {
  const bare = line.replace(/^#+\s*/, '').replace(/:$/, '').trim();
  return Object.keys(HEADINGS).find((k) => HEADINGS[k].test(bare)) ?? null;
}

function splitHeadline(line) {
  const parts = line.split(/\s+\|\s+|\s+—\s+|\s+at\s+/).map((p) => p.trim()).filter(Boolean);
  const last = parts[parts.length - 1] ?? '';
  const dates = DATES.exec(last);
  return { parts: dates ? parts.slice(0, -1) : parts, dates };
}

function applyDates(entry, dates) {
  if (!dates) return;
  entry.start_date = dates[1];
  if (/^(present|current|now)$/i.test(dates[2])) entry.is_current = true;
  else entry.end_date = dates[2];
}

export function parseResume(text) {
  const sections = { summary: [], experience: [], education: [], skills: [] };
  let current = null;
  for (const raw of String(text ?? '').split(/\r?\n/)) {
    const line = raw.trim();
    if (!line) continue;
    const heading = sectionOf(line);
    if (heading) { current = heading; continue; }
    if (current) sections[current].push(line);
  }
  const workExperience = [];
  for (const line of sections.experience) {
    const last = workExperience[workExperience.length - 1];
    if (BULLET.test(line)) { if (last) last.bullets.push(line.replace(BULLET, '')); continue; }
    const dates = DATES.exec(line);
    if (dates && last && !last.start_date) { applyDates(last, dates); continue; }
    const head = splitHeadline(line);
    const entry = { title: head.parts[0] ?? null, company: head.parts[1] ?? null, location: head.parts[2] ?? null, bullets: [] };
    applyDates(entry, head.dates);
    workExperience.push(entry);
  }
  const education = [];
  for (const line of sections.education) {
    const last = education[education.length - 1];
    const dates = DATES.exec(line);
    if (dates && last && !last.start_date) { applyDates(last, dates); continue; }
    if (BULLET.test(line)) continue;
    const head = splitHeadline(line);
    const [institution, degreeText] = head.parts;
    const [degree, field] = String(degreeText ?? '').split(/\s+in\s+|,\s*/);
    const entry = { institution: institution ?? null, degree: degree || null, field_of_study: field || null };
    applyDates(entry, head.dates);
    education.push(entry);
  }
  const skills = sections.skills.flatMap((l) => l.replace(BULLET, '').split(/[,;]/)).map((s) => s.trim()).filter(Boolean);
  return {
    summary: sections.summary.join(' ') || null,
    work_experience: workExperience,
    education,
    skills,
  };
}

export const isEmptyResume = (parsed) => !parsed.summary && !parsed.work_experience.length
  && !parsed.education.length && !parsed.skills.length;
