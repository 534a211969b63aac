import { useEffect, useState } from "react";
import type { LocationPick } from "../../board/boardFilters";
import { LocationPicker } from "../../board/LocationPicker";
import { homeLocation } from "../../board/usPlaces";
import { CheckGroup, Drawer, Input, Segmented, Switch } from "../../shell/kit";
import {
  defaultsFieldProblems,
  defaultsFromRow,
  defaultsPatch,
  defaultsProblem,
  type DefaultsForm,
} from "./defaultsForm";
import { useFieldProblems, useFormCopy, useSaveReport, type EditorProps } from "./editorCommon";
import { ChoiceSelect, LinesArea, TriSelect } from "./formControls";
import { TargetRolesField } from "./TargetRolesField";
import {
  CITIZENSHIP_STATUSES,
  DISABILITY_STATUSES,
  EDUCATION_LEVELS,
  EEO_UNSET_LABEL,
  GENDERS,
  H1B_PETITION_TYPES,
  LEVELS,
  PAY_PERIODS,
  RACES,
  REMOTE_PREFERENCES,
  sortLevels,
  VETERAN_STATUSES,
  VISA_STATUS_SUGGESTIONS,
  YES_NO_DECLINE,
  type ChoiceOption,
} from "../vocabularies";

const MATCHING: Array<[string, string, string, string, string]> = [
  [
    "ad-role-families",
    "Role families",
    "target_role_families",
    "Data engineering",
    "Broader than a title. Widens the search past exact matches.",
  ],
  [
    "ad-pref-skills",
    "Skills to weight up",
    "preferred_skills",
    "dbt",
    "A posting asking for these ranks higher.",
  ],
  [
    "ad-industries",
    "Target industries",
    "target_industries",
    "Fintech",
    "Industries worth a look, in the words a posting would use.",
  ],
  [
    "ad-company-sizes",
    "Company sizes",
    "preferred_company_sizes",
    "Series B",
    "Stage or headcount band, however you think about it.",
  ],
  [
    "ad-pref-companies",
    "Preferred companies",
    "preferred_companies",
    "Stripe",
    "Surfaced first when they post something that fits.",
  ],
  [
    "ad-blocked-companies",
    "Blocked companies",
    "blocked_companies",
    "A previous employer",
    "Never applied to, however well the posting scores.",
  ],
];

/** The visa and work-permit dates: box id, label, column and hint. */
const VISA_DATES: Array<[string, string, string, string?]> = [
  ["ad-visa-expiry", "Visa expires", "visa_expiry_date"],
  ["ad-ead-start", "EAD start date", "ead_start_date"],
  [
    "ad-ead-end",
    "EAD end date",
    "ead_end_date",
    "The dates on the Employment Authorization card, OPT and STEM OPT included. We keep these on your profile.",
  ],
];

const str = (value: unknown) => (typeof value === "string" ? value : "");

export function DefaultsEditor(props: EditorProps) {
  const { open, onClose, row, saving, onBehalf = false } = props;
  const [form, setForm] = useFormCopy(open, row, defaultsFromRow);
  const [home, setHome] = useState<LocationPick | null>(null);
  const { save, footerError } = useSaveReport(props);
  useEffect(() => {
    if (!open) return;
    let live = true;
    void homeLocation(str(row.current_city), str(row.current_state))
      .then((pick) => live && setHome(pick))
      .catch(() => live && setHome(null));
    return () => {
      live = false;
    };
  }, [open, row.current_city, row.current_state]);

  const problem = defaultsProblem(form);
  const checks = useFieldProblems(open, defaultsFieldProblems(form));
  const scalar = (column: string) => form.scalars[column];
  const setScalar = (column: string, value: unknown) =>
    setForm((f) => ({ ...f, scalars: { ...f.scalars, [column]: value } }));
  const num = (id: string, label: string, column: string, extra: Record<string, unknown> = {}) => (
    <Input
      id={id}
      label={label}
      type="number"
      value={form.numbers[column] ?? ""}
      error={checks.errorOf(id)}
      onChange={(e) =>
        setForm((f) => ({ ...f, numbers: { ...f.numbers, [column]: e.target.value } }))
      }
      {...extra}
    />
  );
  const text = (id: string, label: string, column: string, extra: Record<string, unknown> = {}) => (
    <Input
      id={id}
      label={label}
      value={str(scalar(column))}
      error={checks.errorOf(id)}
      onChange={(e) => setScalar(column, e.target.value || null)}
      {...extra}
    />
  );
  const dateBox = (id: string, label: string, column: string, hint?: string) => (
    <Input
      key={id}
      id={id}
      label={label}
      type="date"
      hint={hint}
      value={str(scalar(column))}
      onChange={(e) => setScalar(column, e.target.value || null)}
    />
  );
  const tri = (id: string, label: string, column: string) => (
    <TriSelect
      id={id}
      label={label}
      value={scalar(column)}
      onChange={(v) => setScalar(column, v)}
    />
  );
  const choice = (
    id: string,
    label: string,
    column: string,
    options: readonly ChoiceOption[],
    extra: { hint?: string; emptyLabel?: string } = {},
  ) => (
    <ChoiceSelect
      id={id}
      label={label}
      options={options}
      value={scalar(column)}
      onChange={(v) => setScalar(column, v)}
      {...extra}
    />
  );
  const eeo = (id: string, label: string, column: string, options: readonly ChoiceOption[]) =>
    choice(id, label, column, options, { emptyLabel: EEO_UNSET_LABEL });
  const setList = (column: string, value: string) =>
    setForm((f) => ({ ...f, lists: { ...f.lists, [column]: value } }));
  const race = Array.isArray(scalar("race_ethnicity"))
    ? (scalar("race_ethnicity") as string[])[0]
    : null;

  return (
    <Drawer
      open={open}
      onClose={onClose}
      title="Application defaults"
      description="What the agent auto-fills on every ATS form."
      onSave={() => checks.guard(() => void save(defaultsPatch(form, row)))}
      saving={saving}
      saveDisabled={saving || problem !== null}
      error={footerError(problem ?? checks.summary)}
      wide
    >
      <div className="stack-5">
        <div className="editor-block">
          <div className="eyebrow">Role preferences</div>
          <TargetRolesField
            value={form.lists.target_roles ?? ""}
            onChange={(v) => setList("target_roles", v)}
          />
          <LinesArea
            id="ad-locations"
            label="Preferred locations"
            rows={4}
            placeholder={"Los Angeles, CA\nRemote"}
            hint="One per line. City, ST plus Remote if that works."
            value={form.lists.preferred_locations ?? ""}
            onChange={(v) => setList("preferred_locations", v)}
          />
        </div>
        <div className="editor-block">
          <div className="eyebrow">Location filter</div>
          <p className="text-muted t-13">
            Where this candidate's applications should go. A city covers the area around it.
            Verified remote roles always count.
          </p>
          <LocationPicker
            picks={form.picks}
            onChange={(picks) => setForm((f: DefaultsForm) => ({ ...f, picks }))}
            home={home}
          />
          <Segmented
            aria-label="Location filter mode"
            items={[
              { value: "local_first", label: "Local first" },
              { value: "strict", label: "Strict" },
            ]}
            value={form.mode}
            onChange={(mode) => setForm((f) => ({ ...f, mode }))}
          />
          <p className="text-muted t-13">
            {form.mode === "strict"
              ? "Strict: only roles in these places, plus verified remote roles."
              : "Local first: roles in these places and verified remote roles come first, then everything else."}
          </p>
        </div>
        <div className="editor-block">
          <div className="eyebrow">Matching</div>
          <p className="text-muted t-13">
            These steer which postings surface, not what gets typed on a form. One entry per line.
          </p>
          {MATCHING.map(([id, label, column, placeholder, hint]) => (
            <LinesArea
              key={id}
              id={id}
              label={label}
              placeholder={placeholder}
              hint={hint}
              value={form.lists[column] ?? ""}
              onChange={(v) => setList(column, v)}
            />
          ))}
        </div>
        <div className="editor-block">
          <div className="eyebrow">Background</div>
          {num("ad-years", "Years of experience", "years_experience", {
            min: 0,
            max: 60,
            step: 0.1,
            placeholder: "Unanswered",
          })}
          <CheckGroup
            id="ad-levels"
            label="Levels to apply at"
            hint="Pick every level this candidate should apply at. The lowest one is their level on forms."
            options={LEVELS}
            value={form.levels}
            onChange={(level, checked) =>
              setForm((f) => ({
                ...f,
                levels: sortLevels(
                  checked ? [...f.levels, level] : f.levels.filter((l) => l !== level),
                ),
              }))
            }
          />
          {choice("ad-education-level", "Highest education", "education_level", EDUCATION_LEVELS, {
            hint: "The matcher reads this and the levels above together when it ranks a posting.",
          })}
          <Switch
            label="New grad"
            description="Answers the new-graduate and early-career questions yes."
            checked={scalar("new_grad") === true}
            onChange={(v) => setScalar("new_grad", v)}
          />
          {text("ad-referrer", "Referred by", "referrer", {
            maxLength: 120,
            hint: "The name for a referral field, when there is one. Blank leaves the question blank.",
          })}
        </div>
        <div className="editor-block">
          <div className="eyebrow">Work authorization</div>
          {tri("ad-auth", "Legally authorized to work in the US", "legally_authorized_to_work_us")}
          {choice(
            "ad-citizenship",
            "Citizenship status",
            "citizenship_status",
            CITIZENSHIP_STATUSES,
          )}
          <LinesArea
            id="ad-citizenship-countries"
            label="Countries you are a citizen of"
            placeholder={"India\nCanada"}
            hint={`${onBehalf ? "One per line, and only what the candidate stated." : "One per line, every citizenship you hold."} Employers ask this outright, such as "are you a citizen of Cuba, Iran, North Korea or Syria?". Blank means not stated, and the agent then leaves those questions alone rather than guess.`}
            value={form.countries}
            onChange={(countries) => setForm((f) => ({ ...f, countries }))}
          />
          {tri("ad-sponsor-now", "Needs sponsorship now", "requires_h1b_sponsorship_now")}
          {tri(
            "ad-sponsor-later",
            "Will need sponsorship in the future",
            "requires_h1b_sponsorship_future",
          )}
          {text("ad-visa-status", "Visa status", "visa_status", {
            maxLength: 60,
            placeholder: "F-1 OPT",
            list: "ad-visa-status-list",
            hint: "Pick a listed status or type your own.",
          })}
          <datalist id="ad-visa-status-list">
            {VISA_STATUS_SUGGESTIONS.map((s) => (
              <option key={s} value={s} />
            ))}
          </datalist>
          {VISA_DATES.map(([id, label, column, hint]) => dateBox(id, label, column, hint))}
          {choice(
            "ad-h1b-petition",
            "If sponsored, the H-1B would be",
            "h1b_petition_type",
            H1B_PETITION_TYPES,
          )}
          {tri(
            "ad-clearance-eligible",
            "Can obtain a security clearance",
            "can_obtain_security_clearance",
          )}
          {text("ad-clearance-current", "Current clearance", "current_security_clearance", {
            maxLength: 60,
            placeholder: "Secret",
            hint: "The level held today, if any. Defense and federal postings ask by name.",
          })}
        </div>
        <div className="editor-block">
          <div className="eyebrow">Work preferences</div>
          {tri("ad-relocate", "Willing to relocate", "willing_to_relocate")}
          <ChoiceSelect
            id="ad-remote"
            label="Location preference"
            options={REMOTE_PREFERENCES.filter((o) => o.value !== "no_preference")}
            emptyLabel="No preference"
            value={
              scalar("remote_preference") === "no_preference" ? null : scalar("remote_preference")
            }
            onChange={(v) => setScalar("remote_preference", v ?? "no_preference")}
          />
          {num("ad-notice", "Notice period (weeks)", "notice_period_weeks", { min: 0 })}
          {num("ad-travel", "Max travel (%)", "willing_to_travel_pct", { min: 0, max: 100 })}
        </div>
        <div className="editor-block">
          <div className="eyebrow">Salary expectation</div>
          <p className="text-muted t-13">
            When a posting lists a pay range, the agent always answers with the exact mean of that
            range. These numbers are the fallback used only when a posting states no range. Leave
            both blank to have the agent decline the question ("prefer not to say") instead of
            guessing: it never enters $0.
          </p>
          {num("ad-min", "Fallback minimum", "min_salary", {
            min: 0,
            placeholder: "Prefer not to say",
          })}
          {num("ad-max", "Fallback maximum", "max_salary", {
            min: 0,
            placeholder: "Prefer not to say",
          })}
          {text("ad-currency", "Currency", "salary_currency", { maxLength: 8, placeholder: "USD" })}
          {choice("ad-pay-period", "Quoted per", "pay_period", PAY_PERIODS)}
          {num("ad-hourly", "Hourly rate", "hourly_rate", {
            min: 0,
            max: 10000,
            step: 1,
            placeholder: "Prefer not to say",
          })}
          {dateBox("ad-start-date", "Desired start date", "desired_start_date")}
        </div>
        <div className="editor-block">
          <div className="eyebrow">Self-identification (EEO)</div>
          <p className="text-muted t-13">
            {onBehalf
              ? 'Voluntary. Enter only answers the candidate explicitly provided. Changes are attributed to you. Anything left unset is answered "Prefer not to answer".'
              : 'Voluntary. Typed into the EEO section of applications that ask. Anything left unset is answered "Prefer not to answer": the agent never guesses a protected-class field.'}
          </p>
          {eeo("ad-gender", "Gender", "gender", GENDERS)}
          <ChoiceSelect
            id="ad-race"
            label="Race / ethnicity"
            options={RACES}
            emptyLabel={EEO_UNSET_LABEL}
            value={race}
            onChange={(v) => setScalar("race_ethnicity", v === null ? null : [v])}
          />
          {tri("ad-hispanic", "Hispanic or Latino", "is_hispanic_or_latino")}
          {eeo("ad-veteran", "Veteran status", "veteran_status", VETERAN_STATUSES)}
          {eeo("ad-disability", "Disability status", "disability_status", DISABILITY_STATUSES)}
          {eeo("ad-lgbtq", "Do you identify as LGBTQ+", "lgbtq_status", YES_NO_DECLINE)}
          {eeo(
            "ad-transgender",
            "Do you identify as transgender",
            "transgender_identity",
            YES_NO_DECLINE,
          )}
        </div>
      </div>
    </Drawer>
  );
}
