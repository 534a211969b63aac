// The profile's answers: application defaults, screening, skills and certifications.

import { MapPin } from "lucide-react";
import { cleanPicks, pickText } from "../board/boardFilters";
import { Chip, ChipGroup } from "../shell/kit";
import { FactChip, LabelChip, YesNoChip } from "./ProfileChips";
import { ProfileCard, SubBlock } from "./ProfileCard";
import { skillCount } from "./profileLists";
import type { CandidateProfileRow } from "./profileRow";
import {
  currencyPrefix,
  experienceYears,
  firstOf,
  heardAbout,
  plural,
  salaryRange,
  screeningAnswered,
  SCREENING_TOTAL,
  shownDate,
} from "./profileText";
import {
  CITIZENSHIP_STATUSES,
  EDUCATION_LEVELS,
  LEVELS,
  optionLabel,
  PAY_PERIODS,
  WORK_TYPES,
} from "./vocabularies";

interface CardProps {
  row: CandidateProfileRow;
  onEdit: () => void;
  note: string | null;
}

const texts = (value: unknown): string[] =>
  Array.isArray(value)
    ? value.filter((v): v is string => typeof v === "string" && v.trim() !== "")
    : [];
const str = (value: unknown): string => (typeof value === "string" ? value.trim() : "");

const MATCHING: Array<[string, string, string]> = [
  ["target_role_families", "role family", "role families"],
  ["preferred_skills", "preferred skill", "preferred skills"],
  ["target_industries", "target industry", "target industries"],
  ["preferred_companies", "preferred company", "preferred companies"],
  ["blocked_companies", "blocked company", "blocked companies"],
  ["preferred_company_sizes", "company size", "company sizes"],
];

const EEO: Array<[string, string]> = [
  ["Gender", "gender"],
  ["Race / ethnicity", "race_ethnicity"],
  ["Hispanic or Latino", "is_hispanic_or_latino"],
  ["Veteran status", "veteran_status"],
  ["Disability", "disability_status"],
  ["LGBTQ+", "lgbtq_status"],
  ["Transgender", "transgender_identity"],
];

function eeoValue(row: CandidateProfileRow, column: string): string | null {
  const value = row[column];
  if (column === "race_ethnicity") return texts(value)[0] ?? null;
  if (typeof value === "boolean") return value ? "Yes" : "No";
  return str(value) || null;
}

const NOTICE = (weeks: unknown) =>
  typeof weeks === "number"
    ? weeks === 0
      ? "Available immediately"
      : `${weeks} week notice`
    : null;

const REMOTE_TEXT: Record<string, string> = {
  remote: "Remote only",
  hybrid: "Hybrid OK",
  onsite: "On-site OK",
};

export function DefaultsCard({ row, onEdit, note }: CardProps) {
  const roles = firstOf(texts(row.target_roles), 6);
  const places = firstOf(texts(row.preferred_locations), 5);
  const picks = cleanPicks(row.target_locations);
  const levels = texts(row.target_seniority_bands);
  const levelLabels = (levels.length > 0 ? levels : texts([row.seniority_band])).map(
    (l) => optionLabel(LEVELS, l) ?? l,
  );
  const matching = MATCHING.map(
    ([column, one, many]) => [texts(row[column]).length, one, many] as const,
  ).filter(([n]) => n > 0);
  const countries = texts(row.citizenship_countries);
  const salary = salaryRange(row);
  const cur = currencyPrefix(row.salary_currency);
  const years = experienceYears(row.years_experience);
  const education = optionLabel(EDUCATION_LEVELS, row.education_level);
  return (
    <ProfileCard
      title="Application defaults"
      description="What we auto-fill on every ATS form."
      onEdit={onEdit}
      note={note}
    >
      <SubBlock title="Role preferences">
        {roles.shown.length === 0 ? (
          <FactChip muted title="Nothing for the matcher to rank against">
            No target roles yet
          </FactChip>
        ) : (
          roles.shown.map((r) => <FactChip key={r}>{r}</FactChip>)
        )}
        {roles.more > 0 && <FactChip>+{roles.more} more</FactChip>}
        {places.shown.map((p) => (
          <FactChip key={p}>
            <MapPin size={12} aria-hidden="true" /> {p}
          </FactChip>
        ))}
        {places.more > 0 && <FactChip>+{places.more} more</FactChip>}
      </SubBlock>
      <SubBlock title="Location filter">
        {picks.length === 0 ? (
          <FactChip title="The board ranks every location the same">Anywhere</FactChip>
        ) : (
          <>
            <FactChip>{row.location_filter_mode === "strict" ? "Strict" : "Local first"}</FactChip>
            {picks.map((p) => (
              <FactChip key={pickText(p)}>{pickText(p)}</FactChip>
            ))}
          </>
        )}
      </SubBlock>
      {matching.length > 0 && (
        <SubBlock title="Matching">
          {matching.map(([n, one, many]) => (
            <FactChip key={one}>{plural(n, one, many)}</FactChip>
          ))}
        </SubBlock>
      )}
      <SubBlock title="Background">
        {years && <FactChip>{years}</FactChip>}
        {levelLabels.length > 0 && <FactChip>Levels: {levelLabels.join(", ")}</FactChip>}
        {education && <FactChip>Education: {education}</FactChip>}
        <YesNoChip label="New grad" value={row.new_grad} />
        {str(row.referrer) && <FactChip>Referred by {str(row.referrer)}</FactChip>}
      </SubBlock>
      <SubBlock title="Work authorization">
        <YesNoChip label="Authorized to work" value={row.legally_authorized_to_work_us} />
        <LabelChip
          label="Citizenship"
          value={optionLabel(CITIZENSHIP_STATUSES, row.citizenship_status)}
        />
        {countries.length > 0 ? (
          <FactChip>Citizen of {countries.join(", ")}</FactChip>
        ) : (
          <FactChip
            muted
            title="Not stated. A form asking which countries you are a citizen of gets left alone: the agent never guesses a nationality."
          >
            Citizenship not stated
          </FactChip>
        )}
        <YesNoChip label="Needs sponsorship now" value={row.requires_h1b_sponsorship_now} />
        <YesNoChip label="Needs sponsorship later" value={row.requires_h1b_sponsorship_future} />
        {str(row.visa_status) && <FactChip>{str(row.visa_status)}</FactChip>}
        {str(row.visa_expiry_date) && (
          <FactChip>Visa expires {shownDate(row.visa_expiry_date)}</FactChip>
        )}
        <YesNoChip label="Can get a clearance" value={row.can_obtain_security_clearance} />
        {str(row.current_security_clearance) && (
          <FactChip>Holds {str(row.current_security_clearance)}</FactChip>
        )}
      </SubBlock>
      <SubBlock title="Work preferences">
        <YesNoChip label="Can relocate" value={row.willing_to_relocate} />
        <FactChip>{REMOTE_TEXT[str(row.remote_preference)] ?? "No location preference"}</FactChip>
        {NOTICE(row.notice_period_weeks) && <FactChip>{NOTICE(row.notice_period_weeks)}</FactChip>}
        {typeof row.willing_to_travel_pct === "number" && (
          <FactChip>Travel up to {row.willing_to_travel_pct}%</FactChip>
        )}
      </SubBlock>
      <SubBlock title="Salary expectation">
        {salary ? (
          <FactChip>
            {salary} <span className="text-faint">fallback</span>
          </FactChip>
        ) : (
          <FactChip
            muted
            title="No fallback set. The agent answers with the posting's own range mean, or declines when there is none. It never enters $0."
          >
            Posting mean, else prefer not to say
          </FactChip>
        )}
        {row.hourly_rate !== null && row.hourly_rate !== undefined && (
          <FactChip>
            {cur}
            {String(row.hourly_rate)} an hour
          </FactChip>
        )}
        {(salary || (row.hourly_rate ?? null) !== null) &&
          optionLabel(PAY_PERIODS, row.pay_period) && (
            <FactChip>Quoted per: {optionLabel(PAY_PERIODS, row.pay_period)}</FactChip>
          )}
        {str(row.desired_start_date) && (
          <FactChip>Can start {shownDate(row.desired_start_date)}</FactChip>
        )}
      </SubBlock>
      <SubBlock title="Self-identification (EEO)">
        {EEO.map(([label, column]) => {
          const value = eeoValue(row, column);
          return value ? (
            <FactChip key={column}>
              {label}: {value}
            </FactChip>
          ) : (
            <FactChip
              key={column}
              muted
              title={'Not set. The agent answers "Prefer not to answer"'}
            >
              {label}: Prefer not to answer
            </FactChip>
          );
        })}
      </SubBlock>
    </ProfileCard>
  );
}

export function ScreeningCard({ row, onEdit, note }: CardProps) {
  const answered = screeningAnswered(row);
  const employers = texts(row.previously_employed_at).length;
  const references = Array.isArray(row.references_list) ? row.references_list.length : 0;
  const heard = heardAbout(row.how_did_you_hear);
  return (
    <ProfileCard
      title="Screening answers"
      description={`${answered} of ${SCREENING_TOTAL} answered`}
      onEdit={onEdit}
      note={note}
    >
      {answered === 0 && (
        <p className="text-warn t-13">
          Nothing answered yet. Runs park at the first screening question rather than guess at it,
          so a wave of applications stops here.
        </p>
      )}
      <SubBlock title="Eligibility">
        <YesNoChip label="Over 18" value={row.over_18} />
        <YesNoChip label="Driver's license" value={row.driver_license} />
      </SubBlock>
      <SubBlock title="Consents and disclosures">
        <YesNoChip label="Background check" value={row.background_check_consent} />
        <YesNoChip label="Drug test" value={row.drug_test_consent} />
        <YesNoChip label="Criminal record" value={row.criminal_record} />
        <YesNoChip label="Non-compete" value={row.non_compete_active} />
      </SubBlock>
      <SubBlock title="Work terms">
        <LabelChip label="Work type" value={optionLabel(WORK_TYPES, row.work_type_preference)} />
        <YesNoChip label="Weekends" value={row.willing_to_work_weekends} />
        <YesNoChip label="Overtime" value={row.willing_to_work_overtime} />
      </SubBlock>
      <SubBlock title="History and references">
        <FactChip>
          {employers ? plural(employers, "past employer", "past employers") : "No past employers"}
        </FactChip>
        <FactChip>
          {references ? plural(references, "reference", "references") : "No references"}
        </FactChip>
        <FactChip title={heard.title} muted={!str(row.how_did_you_hear)}>
          {heard.text}
        </FactChip>
      </SubBlock>
    </ProfileCard>
  );
}

export function SkillsCard({ row, onEdit, note }: CardProps) {
  const groups = row.skill_groups.filter((g) => g && Array.isArray(g.items));
  const flat = texts(row.skills);
  const description =
    groups.length > 0
      ? `${skillCount(groups)} across ${plural(groups.length, "category", "categories")}`
      : `${flat.length} recorded`;
  return (
    <ProfileCard title="Skills" description={description} onEdit={onEdit} note={note}>
      {groups.length === 0 ? (
        <p className="text-muted">
          {flat.length > 0
            ? "Not categorised yet. Edit proposes a grouping to start from."
            : "No skills recorded yet."}
        </p>
      ) : (
        <div className="stack-3">
          {groups.map((g, i) => (
            <ChipGroup key={`${g.label}-${i}`} label={g.label} count={g.items.length}>
              {g.items.map((item) => (
                <Chip key={item} size="sm">
                  {item}
                </Chip>
              ))}
            </ChipGroup>
          ))}
        </div>
      )}
    </ProfileCard>
  );
}

export function CertificationsCard({ row, onEdit, note }: CardProps) {
  const list = texts(row.certifications);
  return (
    <ProfileCard
      title="Certifications"
      description={`${list.length} recorded`}
      onEdit={onEdit}
      note={note}
    >
      {list.length === 0 ? (
        <p className="text-muted">None recorded.</p>
      ) : (
        <div className="flow-2">
          {list.map((c) => (
            <Chip key={c}>{c}</Chip>
          ))}
        </div>
      )}
    </ProfileCard>
  );
}
