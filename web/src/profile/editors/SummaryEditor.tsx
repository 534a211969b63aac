import { Drawer, Textarea } from "../../shell/kit";
import { useFieldProblems, useFormCopy, useSaveReport, type EditorProps } from "./editorCommon";
import { collectProblems, lengthProblem, TEXT_LIMITS } from "./fieldRules";

const str = (value: unknown) => (typeof value === "string" ? value : "");

export function SummaryEditor(props: EditorProps) {
  const { open, onClose, row, saving } = props;
  const [text, setText] = useFormCopy(
    open,
    row,
    (r) => str(r.professional_summary) || str(r.parsed_summary),
  );
  const { save, footerError } = useSaveReport(props);
  const checks = useFieldProblems(
    open,
    collectProblems([["summary-text", lengthProblem(text, "The summary", TEXT_LIMITS.summary)]]),
  );
  const prefilled = str(row.parsed_summary) !== "" && str(row.professional_summary) === "";
  return (
    <Drawer
      open={open}
      onClose={onClose}
      title="Professional summary"
      description="One or two lines that introduce the candidate. Each application can re-word this for the posting."
      onSave={() => checks.guard(() => void save({ professional_summary: text.trim() || null }))}
      saving={saving}
      saveDisabled={saving}
      error={footerError(checks.summary)}
    >
      <Textarea
        id="summary-text"
        label="Summary"
        rows={6}
        placeholder="e.g. Data engineer with 6+ years building reliable analytics platforms."
        hint={
          prefilled
            ? "Pre-filled from the uploaded resume. Saving stores what you write here; the resume's own wording stays untouched."
            : undefined
        }
        error={checks.errorOf("summary-text")}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
    </Drawer>
  );
}
