import { Drawer, Input } from "../../shell/kit";
import { useFieldProblems, useFormCopy, useSaveReport, type EditorProps } from "./editorCommon";
import {
  ageWarning,
  countyWarning,
  editPersonal,
  personalFromRow,
  personalPatch,
  personalProblems,
  type PersonalColumn,
} from "./personalForm";

interface FieldSpec {
  id: string;
  label: string;
  column: PersonalColumn;
  placeholder?: string;
  hint?: string;
  type?: string;
}

const BEFORE_AGE: FieldSpec[] = [
  { id: "pf-first", label: "First name", column: "first_name" },
  { id: "pf-middle", label: "Middle name", column: "middle_name" },
  { id: "pf-last", label: "Last name", column: "last_name" },
  { id: "pf-pref", label: "Preferred name", column: "preferred_name" },
  { id: "pf-pron", label: "Pronouns", column: "pronouns", placeholder: "they/them" },
];

const CONTACT: FieldSpec[] = [
  {
    id: "pf-email",
    label: "Email",
    column: "email",
    type: "email",
    placeholder: "you@example.com",
    hint: "The contact address on the resume. Not the sign-in address, which is unaffected.",
  },
  {
    id: "pf-phone",
    label: "Phone",
    column: "phone",
    type: "tel",
    placeholder: "+1 415 555 0100",
    hint: "A resume without email or phone fails ATS parsing outright, so this is not optional politeness.",
  },
  { id: "pf-addr1", label: "Address line 1", column: "address_line1" },
  { id: "pf-addr2", label: "Address line 2", column: "address_line2" },
  { id: "pf-city", label: "City", column: "current_city" },
  { id: "pf-state", label: "State", column: "current_state" },
  { id: "pf-country", label: "Country", column: "current_country" },
  { id: "pf-zip", label: "ZIP code", column: "current_postal_code" },
];

const LINKS: FieldSpec[] = [
  {
    id: "pf-li",
    label: "LinkedIn",
    column: "linkedin_url",
    placeholder: "https://www.linkedin.com/in/your-name",
  },
  {
    id: "pf-gh",
    label: "GitHub",
    column: "github_url",
    placeholder: "https://github.com/your-name",
  },
  { id: "pf-pt", label: "Portfolio", column: "portfolio_url", placeholder: "https://…" },
  { id: "pf-ws", label: "Website", column: "personal_website_url", placeholder: "https://…" },
  {
    id: "pf-tw",
    label: "Twitter / X",
    column: "twitter_url",
    placeholder: "https://x.com/your-name",
  },
  {
    id: "pf-so",
    label: "Stack Overflow",
    column: "stackoverflow_url",
    placeholder: "https://stackoverflow.com/users/1/your-name",
  },
];

export function PersonalEditor(props: EditorProps) {
  const { open, onClose, row, saving, onBehalf = false } = props;
  const [form, setForm] = useFormCopy(open, row, (r) => personalFromRow(r));
  const { save, footerError } = useSaveReport(props);
  const checks = useFieldProblems(open, personalProblems(form, onBehalf));

  const box = (spec: FieldSpec, hint: string | null = spec.hint ?? null) => (
    <Input
      key={spec.id}
      id={spec.id}
      label={spec.label}
      type={spec.type ?? "text"}
      placeholder={spec.placeholder}
      hint={hint ?? undefined}
      error={checks.errorOf(spec.id)}
      value={form.values[spec.column] ?? ""}
      onChange={(event) => setForm((f) => editPersonal(f, spec.column, event.target.value, row))}
    />
  );

  return (
    <Drawer
      open={open}
      onClose={onClose}
      title="Personal information"
      description="Contact details and links, used on every resume and application."
      onSave={() => checks.guard(() => void save(personalPatch(form, row, onBehalf)))}
      saving={saving}
      saveDisabled={saving}
      error={footerError(checks.summary)}
    >
      <div className="stack-4">
        {BEFORE_AGE.map((spec) => box(spec))}
        {onBehalf ? (
          <p className="text-muted t-13">
            Date of birth and age are the candidate's own and are hidden here.
          </p>
        ) : (
          <>
            <Input
              id="pf-dob"
              label="Date of birth"
              type="date"
              value={form.dateOfBirth ?? ""}
              onChange={(event) =>
                setForm((f) => ({ ...f, dateOfBirth: event.target.value || null }))
              }
            />
            <Input
              id="pf-age"
              label="Age"
              inputMode="numeric"
              maxLength={3}
              placeholder="14 to 100"
              value={form.age}
              error={checks.errorOf("pf-age")}
              hint={ageWarning(form) ?? "Used only where an application asks your age."}
              onChange={(event) =>
                setForm((f) => ({ ...f, age: event.target.value.replace(/\D/g, "").slice(0, 3) }))
              }
            />
          </>
        )}
        {CONTACT.map((spec) => box(spec))}
        {box(
          { id: "pf-county", label: "County", column: "current_county" },
          countyWarning(form, row) ??
            "The county your address is in, for example San Mateo County.",
        )}
        <div className="eyebrow">Links</div>
        {LINKS.map((spec) => box(spec))}
      </div>
    </Drawer>
  );
}
