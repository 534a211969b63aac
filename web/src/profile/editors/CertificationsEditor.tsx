import { Drawer } from "../../shell/kit";
import { useFormCopy, useSaveReport, type EditorProps } from "./editorCommon";
import { RemovableChips, TagAdder } from "./TagFields";

export function CertificationsEditor(props: EditorProps) {
  const { open, onClose, row, saving } = props;
  const [list, setList] = useFormCopy(open, row, (r) => [...r.certifications]);
  const { save, footerError } = useSaveReport(props);
  return (
    <Drawer
      open={open}
      onClose={onClose}
      title="Certifications"
      description="Named exactly as issued — these go on the resume and into the application form guard."
      onSave={() => void save({ certifications: list })}
      saving={saving}
      saveDisabled={saving}
      error={footerError(null)}
    >
      <div className="stack-4">
        <TagAdder
          id="cert-add"
          placeholder="e.g. AWS Certified Data Engineer"
          hint="Paste several at once, separated by commas."
          list={list}
          onAdd={(pieces) => setList((l) => [...l, ...pieces])}
        />
        <RemovableChips
          items={list}
          empty="None recorded."
          onRemove={(i) => setList((l) => l.filter((_, j) => j !== i))}
        />
      </div>
    </Drawer>
  );
}
