import { Plus, X } from "lucide-react";
import { Button, Drawer, Input, Select } from "../../shell/kit";
import { useFormCopy, useSaveReport, type EditorProps } from "./editorCommon";
import { ChoiceSelect, LinesArea, TriSelect } from "./formControls";
import type { Reference } from "../profileRow";
import {
  newReference,
  referenceHasContent,
  screeningFromRow,
  screeningPatch,
  screeningProblem,
  type ScreeningForm,
} from "./screeningForm";
import { triOptions, WORK_TYPES, type TriValue } from "../vocabularies";

const DETAIL_HINT = "Stored with the answer, for the follow-up box a form shows after a Yes.";

const DISCLOSURE_FIELDS: Array<
  [string, string, string | undefined, string, string, string, string, string]
> = [
  [
    "sc-political",
    "Has made political contributions an employer must be told about",
    "Financial firms ask about contributions to state and local officials and candidates.",
    "political_contributions",
    "political_contributions_detail",
    "sc-political-detail",
    "Contributions",
    "Amount, recipient and year",
  ],
  [
    "sc-disciplinary",
    "Has a FINRA, SEC or other securities disciplinary history",
    undefined,
    "securities_disciplinary_history",
    "securities_disciplinary_detail",
    "sc-disciplinary-detail",
    "What happened",
    "Regulator, action and date",
  ],
  [
    "sc-oba",
    "Has outside business activities",
    "Other paid work, board seats or a business of their own.",
    "outside_business_activities",
    "outside_business_activities_detail",
    "sc-oba-detail",
    "Activities",
    "Business, role and hours per month",
  ],
];

const REF_FIELDS: Array<[keyof Reference, string, string, string?]> = [
  ["name", "Name", "Jane Doe"],
  ["relationship", "Relationship", "Manager at Acme"],
  ["company", "Company", "Acme Corp"],
  ["email", "Email", "jane@example.com", "email"],
  ["phone", "Phone", "+1 415 555 0100", "tel"],
];

export function ScreeningEditor(props: EditorProps) {
  const { open, onClose, row, saving } = props;
  const [form, setForm] = useFormCopy(open, row, screeningFromRow);
  const { save, footerError } = useSaveReport(props);
  const problem = screeningProblem(form);
  const set = (change: Partial<ScreeningForm>) => setForm((f) => ({ ...f, ...change }));
  const single = (column: string, value: unknown) =>
    set({ singles: { ...form.singles, [column]: value } });
  /** A yes/no question whose answer is kept in one of the form's answer groups. */
  const triIn = (
    group: "singles" | "military",
    id: string,
    label: string,
    column: string,
    extra: { hint?: string; unansweredLabel?: string } = {},
  ) => (
    <TriSelect
      id={id}
      label={label}
      value={form[group][column]}
      onChange={(v) => set({ [group]: { ...form[group], [column]: v } })}
      {...extra}
    />
  );
  const tri = (id: string, label: string, column: string, hint?: string) =>
    triIn("singles", id, label, column, { hint });
  const listChoice = (id: string, label: string, key: "relatives" | "licenses", hint?: string) => (
    <Select
      id={id}
      label={label}
      hint={hint}
      options={triOptions()}
      value={form[key]}
      onChange={(e) => set({ [key]: e.target.value as TriValue })}
    />
  );
  /** The list a Yes to the relatives or licenses question asks for. */
  const listAfterYes = (
    key: "relatives" | "licenses",
    id: string,
    label: string,
    placeholder: string,
    hint: string,
  ) => {
    const textKey = `${key}Text` as const;
    return (
      form[key] === "yes" && (
        <LinesArea
          id={id}
          label={label}
          placeholder={placeholder}
          hint={hint}
          value={form[textKey]}
          onChange={(text) => set({ [textKey]: text })}
        />
      )
    );
  };
  const setRef = (index: number, change: Partial<Reference>) =>
    set({ references: form.references.map((r, i) => (i === index ? { ...r, ...change } : r)) });

  return (
    <Drawer
      open={open}
      onClose={onClose}
      title="Screening answers"
      description="The standing questions an application asks, answered once."
      onSave={() => void save(screeningPatch(form))}
      saving={saving}
      saveDisabled={saving || problem !== null}
      error={footerError(problem)}
      wide
    >
      <div className="stack-5">
        <p className="text-muted t-13">
          A question left unanswered parks the run at that field instead of guessing, so the answer
          that matters most here is any answer.
        </p>
        <div className="editor-block">
          <div className="eyebrow">Eligibility</div>
          {tri("sc-over-18", "At least 18 years old", "over_18")}
          {tri("sc-license", "Holds a valid driver's license", "driver_license")}
        </div>
        <div className="editor-block">
          <div className="eyebrow">Consents and disclosures</div>
          {tri("sc-background", "Consents to a background check", "background_check_consent")}
          {tri("sc-drug", "Consents to a drug test", "drug_test_consent")}
          {tri(
            "sc-criminal",
            "Has a criminal record to disclose",
            "criminal_record",
            "Applications ask this as a yes or no. Answering it here is what keeps the agent from having to guess.",
          )}
          {tri("sc-noncompete", "Bound by an active non-compete", "non_compete_active")}
        </div>
        <div className="editor-block">
          <div className="eyebrow">Work terms</div>
          <ChoiceSelect
            id="sc-work-type"
            label="Work type"
            hint="What the employment-type question is answered with."
            options={WORK_TYPES}
            value={form.singles.work_type_preference}
            onChange={(v) => single("work_type_preference", v)}
          />
          {tri("sc-weekends", "Willing to work weekends", "willing_to_work_weekends")}
          {tri("sc-overtime", "Willing to work overtime", "willing_to_work_overtime")}
        </div>
        <div className="editor-block">
          <div className="eyebrow">History</div>
          <LinesArea
            id="sc-employers"
            label="Previously employed at"
            rows={4}
            placeholder={"Stripe\nRamp"}
            hint="One per line. Answers the have-you-worked-here-before question."
            value={form.employers}
            onChange={(employers) => set({ employers })}
          />
          <Input
            id="sc-how-heard"
            label="How did you hear about us"
            maxLength={120}
            placeholder="A recruiter reached out"
            hint="The referral-source box, when a form has one. Blank leaves it blank."
            value={
              typeof form.singles.how_did_you_hear === "string" ? form.singles.how_did_you_hear : ""
            }
            onChange={(e) => single("how_did_you_hear", e.target.value || null)}
          />
        </div>
        <div className="editor-block">
          <div className="eyebrow">Financial and service disclosures</div>
          <p className="text-muted t-13">
            Financial firms and service-member programs ask these. Answered once here, they are used
            on every application that asks.
          </p>
          {DISCLOSURE_FIELDS.map(
            ([id, label, hint, column, detailColumn, detailId, detailLabel, placeholder]) => (
              <div key={id} className="stack-2">
                <TriSelect
                  id={id}
                  label={label}
                  hint={hint}
                  unansweredLabel={
                    column === "political_contributions" ? "No (default)" : undefined
                  }
                  value={form.disclosures[column]}
                  onChange={(v) => set({ disclosures: { ...form.disclosures, [column]: v } })}
                />
                {form.disclosures[column] === true && (
                  <LinesArea
                    id={detailId}
                    label={detailLabel}
                    placeholder={placeholder}
                    hint={DETAIL_HINT}
                    value={form.details[detailColumn] ?? ""}
                    onChange={(text) =>
                      set({
                        details: {
                          ...form.details,
                          [detailColumn]: text.slice(0, 2000),
                        },
                      })
                    }
                  />
                )}
              </div>
            ),
          )}
          {listChoice(
            "sc-relatives",
            "Has relatives or friends working at employers they apply to",
            "relatives",
            "Answers the do-you-know-anyone-who-works-here question.",
          )}
          {listAfterYes(
            "relatives",
            "sc-relatives-list",
            "Where they work",
            "Acme Corp\nGlobex",
            "One employer per line, as the company names itself. An application to one of them is answered Yes.",
          )}
          {listChoice("sc-licenses", "Holds securities licenses", "licenses")}
          {listAfterYes(
            "licenses",
            "sc-licenses-list",
            "Licenses held",
            "Series 7\nSeries 63",
            "One per line, with its series number.",
          )}
          {triIn("military", "sc-military-spouse", "Is a military spouse", "military_spouse", {
            unansweredLabel: "No (default)",
          })}
          {triIn(
            "military",
            "sc-guard",
            "Serves in the National Guard or Reserves",
            "national_guard_or_reserves",
          )}
        </div>
        <div className="editor-block">
          <div className="eyebrow">References</div>
          <p className="text-muted t-13">Up to 10. A row with nothing in it is not saved.</p>
          {form.references.length === 0 && (
            <p className="text-muted t-13">
              None yet. Applications that ask for references usually want two or three.
            </p>
          )}
          {form.references.map((ref, index) => {
            const title = (ref.name ?? "").trim() || `Reference ${index + 1}`;
            return (
              <div key={ref.id} className="reference-card">
                <div className="row-2 between">
                  <span className="text-strong">{title}</span>
                  <button
                    type="button"
                    className="icon-button"
                    aria-label={`Remove ${title}`}
                    onClick={() =>
                      set({ references: form.references.filter((_, i) => i !== index) })
                    }
                  >
                    <X size={13} aria-hidden="true" />
                  </button>
                </div>
                {REF_FIELDS.map(([key, label, placeholder, type]) => (
                  <Input
                    key={key}
                    id={`${ref.id}-${key}`}
                    label={label}
                    type={type ?? "text"}
                    maxLength={200}
                    placeholder={placeholder}
                    value={(ref[key] as string | null) ?? ""}
                    onChange={(e) => setRef(index, { [key]: e.target.value || null })}
                  />
                ))}
                {referenceHasContent(ref) && !(ref.name ?? "").trim() && (
                  <p className="text-warn t-12">Add a name so the application knows who this is.</p>
                )}
              </div>
            );
          })}
          <Button
            size="sm"
            iconLeft={<Plus size={14} aria-hidden="true" />}
            disabled={form.references.length >= 10}
            onClick={() => set({ references: [...form.references, newReference()] })}
          >
            Add reference
          </Button>
          {form.references.length >= 10 && (
            <p className="text-muted t-12">Ten is as many as an application will take.</p>
          )}
        </div>
      </div>
    </Drawer>
  );
}
