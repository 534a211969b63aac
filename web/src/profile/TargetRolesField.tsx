import { LinesArea } from "./formControls";

/** The target roles, one per line; the first ranks first on the board. */
export function TargetRolesField({
  value,
  onChange,
}: {
  value: string;
  onChange: (value: string) => void;
}) {
  return (
    <LinesArea
      id="ad-roles"
      label="Target roles"
      rows={5}
      placeholder={"Construction Project Manager\nProject Coordinator"}
      hint="One per line. The matcher ranks postings by how well their titles fit these."
      value={value}
      onChange={onChange}
    />
  );
}
